/*
 * Brings the signed-in user's cloud bands into the local library, and after an account change
 * joins the previous account's bands again. A bootstrap run gets a token, fetches the band list,
 * creates, restores or refreshes a row for each valid listed band, then flags the server-backed
 * bands the list left out. Runs go one after another through OneShotSignal, and
 * m_lastBootstrapSucceeded tells a queued run whether it is still needed. The carry-over works
 * from the flagged ids in m_lastBootstrap, so it has an effect only after a bootstrap has ended
 * for the new account.
 */
#include "band/band_manager.h"
#include "band/join_api_client.h"
#include "band_rules/band_names.h"
#include "band_rules/edit_rights.h"
#include "band_rules/member_role.h"
#include "common/async/fire_and_forget.h"
#include "common/async/one_shot_signal.h"
#include "common/errors.h"
#include "common/log.h"
#include "data/repository/band_repository.h"
#include "data/repository/band_sync_eligibility.h"
#include "data/repository/first_value.h"
#include "data/repository/membership_repository.h"
#include "data/repository/settings_repository.h"
#include "sync/account/auth_service.h"

namespace {

void logBootstrap(const QString &line)
{
    logDebug(QStringLiteral("Band bootstrap: ") + line);
}

// Runs the work, then releases the run's waiters and, when the manager still holds this run,
// clears it. The work never fails.
Task<> driveBootstrap(std::function<Task<>()> work, std::shared_ptr<OneShotSignal> run, std::function<void()> finished)
{
    Task<> running = work();
    co_await running;
    // Clears the run before waking its waiters, so that a waiter which asks for another bootstrap
    // starts a new run instead of sharing this finished one.
    finished();
    run->complete();
}

} // namespace

Task<> BandManager::bootstrapFromCloud(bool allowRecovery)
{
    std::shared_ptr<OneShotSignal> run = m_bootstrapInFlight;
    // A recovering call gets a run of its own even while one is going, because the current run may
    // have been started without recovery.
    if (!run || allowRecovery)
        run = startBootstrap(allowRecovery, m_bootstrapInFlight);
    Task<> wait = run->wait();
    co_await wait;
}

std::shared_ptr<OneShotSignal> BandManager::startBootstrap(bool allowRecovery, std::shared_ptr<OneShotSignal> chainedBehind)
{
    auto run = std::make_shared<OneShotSignal>();
    // Set before the work starts, so later calls see the newest run even while it still waits for
    // the one before it. With run A going and B queued, a third recovering call queues behind B,
    // not A.
    m_bootstrapInFlight = run;
    const LifeToken alive = m_life.token();
    auto work = [this, alive, allowRecovery, chainedBehind]() -> Task<> {
        if (chainedBehind) {
            Task<> before = chainedBehind->wait();
            co_await before;
            // The manager may have been destroyed during the wait, so its members are off limits
            // until the token has been checked.
            if (!alive)
                co_return;
            if (m_lastBootstrapSucceeded) {
                logBootstrap(QStringLiteral("recovering call skipped - the run it chained behind already succeeded"));
                co_return;
            }
        }
        Task<> runOnce = runBootstrapFromCloud(allowRecovery);
        co_await runOnce;
    };
    auto finished = [this, alive, run] {
        // When another run was queued meanwhile, the member already points at that one and must
        // stay. Clearing it would let the next plain call start a run beside the queued one.
        if (alive && m_bootstrapInFlight == run)
            m_bootstrapInFlight.reset();
    };
    // The work's captures live in the lambda object, not in its coroutine frame. driveBootstrap
    // takes it by value and so keeps it alive until the run ends.
    fireAndForget(driveBootstrap(std::move(work), run, std::move(finished)), QStringLiteral("band bootstrap"));
    return run;
}

Task<std::optional<std::vector<JoinApiBand>>> BandManager::fetchMyBands(QString idToken)
{
    const quint64 request = m_bandsRequests.send();
    std::vector<JoinApiBand> bands = co_await m.joinApi.myBands(std::move(idToken));
    // The number was taken before sending. If requests 1 and 2 are out and answer 2 is applied
    // first, answer 1 finds 2 >= 1 and is dropped, and the caller gets nullopt. A failed request
    // throws instead and leaves the order unchanged.
    if (m_bandsRequests.apply(request))
        co_return bands;
    logBootstrap(staleBandsAnswerLine(request, m_bandsRequests.lastApplied()));
    co_return std::nullopt;
}

Task<QString> BandManager::bootstrapDisplayName()
{
    const std::optional<AuthUser> user = m.auth.currentUser();
    if (!user)
        co_return QString();
    // The first non-empty name on one of the user's own memberships wins, in band list order. The
    // account's display name comes next, then its email, then an empty string.
    const std::vector<Band> bands = co_await bandList();
    for (const Band &band : bands) {
        const std::vector<Membership> rows = co_await firstValue(m.repositories.memberships().watchAll(band.id()));
        const Membership *own = ownMembership(rows, user->uid());
        if (own != nullptr && !own->displayName().isEmpty())
            co_return own->displayName();
    }
    co_return user->displayName().value_or(user->email().value_or(QString()));
}

Task<> BandManager::runBootstrapFromCloud(bool allowRecovery)
{
    const LifeToken alive = m_life.token();
    try {
        std::optional<QString> token;
        if (allowRecovery)
            token = co_await tokenOrRecover(std::chrono::milliseconds(0));
        else
            token = co_await tryGetIdToken();
        if (!token) {
            m_lastBootstrapSucceeded = false;
            logBootstrap(QStringLiteral("skipped - no ID token (signed out, or the dead-token quirk; allowRecovery: %1)")
                             .arg(allowRecovery ? QStringLiteral("true") : QStringLiteral("false")));
            co_return;
        }
        const std::optional<std::vector<JoinApiBand>> fetched = co_await fetchMyBands(*token);
        // A stale answer counts as no success, so a recovering call queued behind this run still
        // does its own.
        if (!fetched) {
            m_lastBootstrapSucceeded = false;
            co_return;
        }
        // Set as soon as an answer is accepted, before any row is written. A later throw puts it
        // back to false in the catch below.
        m_lastBootstrapSucceeded = true;
        logBootstrap(QStringLiteral("%1 band(s) returned for uid %2").arg(fetched->size()).arg(redactUid(signedInUid())));

        // A listed id becomes a row id and a document path: one that is not valid is skipped.
        std::vector<JoinApiBand> listed;
        for (const JoinApiBand &band : *fetched) {
            if (isValidBandId(band.bandId))
                listed.push_back(band);
            else
                logBootstrap(QStringLiteral("skipped a listed band whose id is not valid: \"%1\"").arg(band.bandId.left(140)));
        }
        // Read before the loop below changes rows, so the flagging step judges the bands that were
        // here when the answer came in.
        const std::vector<Band> before = co_await bandList();
        QSet<QString> listedIds;
        for (const JoinApiBand &band : listed)
            listedIds.insert(band.bandId);
        const QString displayName = co_await bootstrapDisplayName();

        int adopted = 0;
        BandRepository &bands = m.repositories.bands();
        for (const JoinApiBand &band : listed) {
            // Lifts the mark an earlier run may have left: being listed again is enough.
            co_await clearUnsynced(band.bandId);
            const std::optional<Band> row = co_await bands.getById(band.bandId);
            const MembershipRole role = roleFromWire(band.role);
            // A live row only gets its membership and server facts refreshed. A missing row is
            // created under the service's own id, with the code normalised, so " ab12 " is stored
            // as "AB12". A deleted row is restored first. Only the last two count as adopted.
            if (row && !row->deleted()) {
                co_await upsertOwnMembership(band.bandId, displayName, role);
                co_await refreshServerFacts(*row, band.bandCode, band.name);
            } else if (!row) {
                co_await bands.create(boundedBandName(band.name), band.bandCode.trimmed().toUpper(), updatedBy(), band.bandId);
                co_await upsertOwnMembership(band.bandId, displayName, role);
                ++adopted;
            } else {
                co_await bands.restore(band.bandId, updatedBy());
                co_await refreshServerFacts(*row, band.bandCode, band.name);
                co_await upsertOwnMembership(band.bandId, displayName, role);
                ++adopted;
            }
        }

        QSet<QString> flagged;
        for (const Band &band : before) {
            // With local band L and cloud bands A and B here, and A and C listed, L is passed over
            // as not server-backed, A is kept, C was adopted above, and B is flagged and its sync
            // stopped. The rows of flagged bands stay.
            if (!isServerBacked(band) || listedIds.contains(band.id()))
                continue;
            co_await markUnsynced(band.id());
            m.activeSync.stopActiveBand(band.id());
            flagged.insert(band.id());
        }
        // Recorded before the return for an empty list, since an account with no bands yet is one
        // whose carry-over needs these ids. With nobody signed in, the previous record stays.
        if (const std::optional<QString> uid = signedInUid())
            m_lastBootstrap = std::pair(flagged, *uid);
        if (listed.empty())
            co_return;
        logBootstrap(QStringLiteral("%1 adopted, %2 flagged not-synced").arg(adopted).arg(flagged.size()));

        const std::optional<QString> stored = co_await m.repositories.settings().get(QStringLiteral("activeBandId"));
        // Read again so that bands adopted above are candidates. The stored choice is replaced
        // only when it is missing or matches no band in this list.
        std::vector<Band> after = co_await bandList();
        const bool storedIsLive = stored && std::any_of(after.begin(), after.end(), [&](const Band &b) { return b.id() == *stored; });
        if (!storedIsLive && !after.empty())
            co_await activateAndPersist(std::move(after));
    } catch (...) {
        // A call dropped at tear-down fails after the manager has gone.
        if (!alive)
            co_return;
        // Rows written before the failure stay, and the next run goes over the whole list again.
        m_lastBootstrapSucceeded = false;
        logBootstrap(QStringLiteral("failed: ") + describeException(std::current_exception()));
    }
}

Task<std::optional<QString>> BandManager::captureCarryOverToken()
{
    co_return co_await tryGetIdToken();
}

Task<> BandManager::carryOverMemberships(std::optional<QString> previousIdToken, QString previousUid)
{
    // Not a coroutine itself: an optional parameter of a coroutine is destroyed twice by GCC 12.
    const bool hasToken = previousIdToken.has_value();
    // The flag keeps "no token" apart from an empty one, and carryOver turns the pair back into an
    // optional for the join call.
    return carryOver(previousIdToken.value_or(QString()), hasToken, std::move(previousUid));
}

Task<> BandManager::carryOver(QString previousIdToken, bool hasPreviousToken, QString previousUid)
{
    const std::optional<QString> newUid = signedInUid();
    // Signing in again as the same user leaves nothing to carry over.
    if (!newUid || *newUid == previousUid)
        co_return;
    const LifeToken alive = m_life.token();
    try {
        const std::optional<QString> token = co_await tryGetIdToken();
        if (!token) {
            logBootstrap(QStringLiteral("membership carry-over skipped - no ID token"));
            co_return;
        }
        // The flagged ids count only when the last recorded bootstrap ended under the new account.
        // Ids recorded for another user would say nothing about what this one lacks.
        if (!m_lastBootstrap || m_lastBootstrap->second != *newUid || m_lastBootstrap->first.isEmpty())
            co_return;
        // A copy, because another bootstrap may replace m_lastBootstrap during the awaits below.
        const QSet<QString> flagged = m_lastBootstrap->first;
        const std::vector<Band> bands = co_await bandList();
        const QString fallbackName = co_await bootstrapDisplayName();
        int carried = 0;
        for (const Band &band : bands) {
            if (!isServerBacked(band) || !flagged.contains(band.id()))
                continue;
            const std::vector<Membership> rows = co_await firstValue(m.repositories.memberships().watchAll(band.id()));
            // A row for the new account means it is already a member, and no row for the previous
            // one means there is nothing to carry. Both cases are passed over without being
            // reported as failures.
            if (ownMembership(rows, newUid) != nullptr)
                continue;
            const Membership *previous = ownMembership(rows, previousUid);
            if (previous == nullptr)
                continue;
            const QString name = previous->displayName().isEmpty() ? fallbackName : previous->displayName();
            try {
                Task<JoinApiJoinResult> joining = m.joinApi.join(band.bandCode(), name, *token,
                                                                 hasPreviousToken ? std::optional(previousIdToken) : std::nullopt);
                const JoinApiJoinResult joined = co_await joining;
                // A code can lead to a different band than the row it was read from. Throwing
                // here, before any local write, keeps that answer off this band's row and reports
                // the band as failed.
                if (joined.bandId != band.id())
                    throw StateError(QStringLiteral("code resolved to band ") + joined.bandId);
                co_await upsertOwnMembership(band.id(), name, roleFromWire(joined.role));
                co_await refreshServerFacts(band, band.bandCode(), joined.name);
                co_await clearUnsynced(band.id());
                ++carried;
            } catch (...) {
                if (!alive)
                    co_return;
                // One band's failure is recorded and the loop goes on, so the others still get
                // their turn.
                m_carryOverFailures.flag(band.id());
                logBootstrap(QStringLiteral("membership carry-over failed for %1: %2").arg(band.id(), describeException(std::current_exception())));
            }
        }
        // Done once after the loop, and only when some membership changed hands.
        if (carried > 0) {
            co_await reuniteNotes();
            logBootstrap(QStringLiteral("%1 membership(s) carried over to uid %2").arg(carried).arg(redactUid(newUid)));
        }
    } catch (...) {
        logBootstrap(QStringLiteral("membership carry-over failed: ") + describeException(std::current_exception()));
    }
}
