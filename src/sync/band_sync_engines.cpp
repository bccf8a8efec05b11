/*
 * Drives the song, setlist and note engines of one band as a unit and records on the server when
 * the member last synced. Account events arrive in onAuthState, which rebinds the role mirror and
 * restarts the engines on a direct account switch. Status changes arrive in onStatusChanged, which
 * updates the band's failed mark and passes completed syncs to onSyncCompleted; that stamps at
 * once or arms a timer. The current uid, the last stamp time and the stamp generation tie the two
 * paths together.
 */
#include "sync/band_sync_engines.h"

#include "band_rules/remote_member_store.h"
#include "common/async/fire_and_forget.h"
#include "common/errors.h"
#include "common/log.h"
#include "data/repository/note_sync_store.h"
#include "data/repository/repositories.h"
#include "records/sync_field_maps.h"
#include "settings/band_state.h"
#include "sync/account/auth_service.h"
#include "sync/remote_entity_store.h"
#include "sync/sync_status_controller.h"

namespace {

Task<> markSynced(RemoteMemberStore &members, QString bandId, QString uid)
{
    // A failed stamp is logged and dropped. The caller has already noted the stamp time, so the
    // next attempt waits for a later completed sync and the usual interval.
    try {
        co_await members.markSynced(bandId, uid);
    } catch (...) {
        logDebug(QStringLiteral("markSynced failed (%1): %2").arg(bandId, describeException(std::current_exception())));
    }
}

} // namespace

// The engines and the mirror are built from m_bandId, the stores and the row members, so those
// must stay declared before them in the class. All four store pointers are dereferenced here and
// must not be null. The songs engine alone gets options, which hand its conflicts to the shared
// maker of copies.
BandSyncEngines::BandSyncEngines(QString bandId, BandRemoteStores stores, Services services)
    : m_bandId(std::move(bandId)), m_stores(std::move(stores)), m_services(services),
      m_songRows(services.repositories.songSync()), m_setlistRows(services.repositories.setlistSync()),
      m_noteRows(services.repositories.noteSync()),
      m_songs(m_bandId, *m_stores.songs, services.repositories.settings(), services.status, m_songRows, songSyncFields(), services.clock,
              SyncEngine::Options{.attributionFields = songWorkFields(),
                                  .workChanged = songWorkChanged,
                                  .onConflict = [this](SyncConflict conflict) { return m_services.conflictCopies.preserve(m_bandId, std::move(conflict)); }}),
      m_setlists(m_bandId, *m_stores.setlists, services.repositories.settings(), services.status, m_setlistRows, setlistSyncFields(),
                 services.clock),
      m_notes(m_bandId, *m_stores.notes, services.repositories.settings(), services.status, m_noteRows, noteSyncFields(), services.clock),
      m_mirror(*m_stores.members, services.repositories.memberships(), services.clock)
{
}

BandSyncEngines::~BandSyncEngines()
{
    dispose();
}

void BandSyncEngines::bindAuth(AuthService &auth, std::function<bool()> holdTest)
{
    m_holdTest = holdTest;
    // The engines' own listeners, subscribed first, see every event first.
    for (SyncEngine *engine : {&m_songs, &m_setlists, &m_notes})
        engine->bindAuth(auth, holdTest);
    m_authSubscription = auth.authStateChanges().listen({
        .onEvent = [this](const std::optional<AuthUser> &user) { onAuthState(user ? std::optional(user->uid()) : std::nullopt); },
        .onError = {},
        .onDone = {},
    });
    // Takes the present sync time as the baseline, so a sync that finished before binding does not
    // count as a new completion.
    m_lastSeenSyncedAt = m_services.status.lastSyncedAt();
    m_statusSubscription = m_services.status.subscribe([this](const SyncStatus &) { onStatusChanged(); });
}

void BandSyncEngines::onAuthState(const std::optional<QString> &uid)
{
    if (uid != m_uid)
        m_firstSettled = false;
    // A direct change from A to B is a switch; none to A, or A to none, is not, and those are left
    // to the engines' own auth listeners.
    const bool switched = m_uid && uid && *m_uid != *uid;
    if (switched) {
        for (SyncEngine *engine : {&m_songs, &m_setlists, &m_notes})
            engine->stop();
    }
    m_uid = uid;
    bindMirror();
    // A stamp armed under the old account must not be written under the new one. Forgetting the
    // last stamp time also lets the new account's first completed sync stamp at once.
    if (!uid || switched)
        cancelArmedStamp();
    // A missing hold test counts as not held.
    if (switched && (!m_holdTest || !m_holdTest())) {
        for (SyncEngine *engine : {&m_songs, &m_setlists, &m_notes})
            engine->start();
    }
}

void BandSyncEngines::bindMirror()
{
    if (m_uid)
        m_mirror.bind(m_bandId, m_uid);
    else
        m_mirror.bind(std::nullopt, std::nullopt);
}

void BandSyncEngines::start()
{
    for (SyncEngine *engine : {&m_songs, &m_setlists, &m_notes})
        engine->start();
    bindMirror();
}

void BandSyncEngines::stop()
{
    for (SyncEngine *engine : {&m_songs, &m_setlists, &m_notes})
        engine->stop();
    cancelArmedStamp();
    m_mirror.bind(std::nullopt, std::nullopt);
}

Task<> BandSyncEngines::stopAndAwaitCancels()
{
    stop();
    // Taken before the first wait: the engines may be disposed meanwhile.
    std::vector<Task<>> cancels;
    for (SyncEngine *engine : {&m_songs, &m_setlists, &m_notes})
        cancels.push_back(engine->cancelsDone());
    for (Task<> &cancel : cancels)
        co_await std::move(cancel);
}

void BandSyncEngines::syncNow()
{
    for (SyncEngine *engine : {&m_songs, &m_setlists, &m_notes})
        engine->syncNow();
}

void BandSyncEngines::dispose()
{
    // Runs a second time from the destructor when the owner has already called it, so each step
    // must bear repeating.
    for (SyncEngine *engine : {&m_songs, &m_setlists, &m_notes})
        engine->dispose();
    m_authSubscription = StreamSubscription();
    m_statusSubscription.release();
    m_stampTimer.cancel();
    m_mirror.dispose();
}

void BandSyncEngines::onStatusChanged()
{
    const SyncStatusController &status = m_services.status;
    bool completed = false;
    if (status.phase() == SyncPhase::error)
        fireAndForget(m_services.syncFailedBands.markFailed(m_bandId), QStringLiteral("sync-failed bands"));
    // A sync time that is set and differs from the last one seen marks a completed sync; other
    // status changes leave the failed mark uncleared.
    if (status.lastSyncedAt() && status.lastSyncedAt() != m_lastSeenSyncedAt) {
        m_lastSeenSyncedAt = status.lastSyncedAt();
        fireAndForget(m_services.syncFailedBands.clearFailed(m_bandId), QStringLiteral("sync-failed bands"));
        completed = true;
    }
    // Idle alone is not enough, since an engine that has not reported yet may still have its first
    // sync ahead.
    if (!m_firstSettled && status.phase() == SyncPhase::idle && status.hasReported(&m_songs) && status.hasReported(&m_setlists) &&
        status.hasReported(&m_notes)) {
        // The band's first full sync after sign-in has settled.
        m_firstSettled = true;
        completed = true;
    }
    // Both conditions above can hold in one call, and the flag makes them count as a single
    // completion.
    if (completed)
        onSyncCompleted();
}

void BandSyncEngines::onSyncCompleted()
{
    const qint64 now = m_services.clock.nowUtcMillis();
    const qint64 intervalMillis = std::chrono::milliseconds(kStampInterval).count();
    // The first completion stamps at once. After a stamp at 1,000,000 ms, a completion at
    // 1,100,000 is only 100,000 ms later, so it arms a timer for the remaining 200,000.
    if (!m_lastStampMillis || now - *m_lastStampMillis >= intervalMillis) {
        m_lastStampMillis = now;
        stampIfHealthy();
        return;
    }
    // The armed timer already covers this completion, so a burst of syncs leads to one stamp.
    if (m_stampTimer.isScheduled())
        return;
    // The callback compares this copy with the current generation, so a stamp cancelled after
    // arming is dropped even if its callback still runs.
    const quint64 stampGeneration = m_stampGeneration;
    m_stampTimer = m_services.clock.singleShot(std::chrono::milliseconds(intervalMillis - (now - *m_lastStampMillis)),
                                               [this, stampGeneration] {
                                                   m_stampTimer = TimerHandle();
                                                   if (stampGeneration != m_stampGeneration)
                                                       return;
                                                   m_lastStampMillis = m_services.clock.nowUtcMillis();
                                                   stampIfHealthy();
                                               });
}

void BandSyncEngines::stampIfHealthy()
{
    // Read when stamping, not when arming, because the phase or the account may have changed
    // during the wait. The uid test also guards the dereference below.
    const SyncPhase phase = m_services.status.phase();
    if (phase == SyncPhase::error || phase == SyncPhase::offline || phase == SyncPhase::paused || !m_uid)
        return;
    fireAndForget(markSynced(*m_stores.members, m_bandId, *m_uid), QStringLiteral("member sync stamp"));
}

void BandSyncEngines::cancelArmedStamp()
{
    ++m_stampGeneration;
    m_stampTimer.cancel();
    m_lastStampMillis.reset();
}
