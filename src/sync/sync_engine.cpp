#include "sync/sync_engine.h"

#include "common/async/fire_and_forget.h"
#include "common/async/timeout.h"
#include "common/errors.h"
#include "common/log.h"
#include "records/sync_field_maps.h"
#include "sync/account/auth_service.h"
#include "sync/pushed_write.h"
#include "sync/remote_entity_store.h"
#include "sync/sync_status_controller.h"

#include <QUuid>

namespace {

// Finishes when every cancellation has, whatever their outcome.
Task<> completeAfterCancels(std::vector<Task<>> cancels, OneShotSignal done)
{
    for (Task<> &cancel : cancels) {
        try {
            co_await std::move(cancel);
        } catch (...) {
            // A failed cancellation has let go as well.
        }
    }
    done.complete();
}

std::optional<QString> pushedAuthor(const Json &value)
{
    return value.is_string() ? std::optional(fromStdString(value.get<std::string>())) : std::nullopt;
}

} // namespace

SyncEngine::SyncEngine(QString bandId, RemoteEntityStore &remote, SettingsRepository &settings, SyncStatusController &status,
                       SyncRowStore &local, QStringList fieldList, Clock &clock, Options options)
    : m_bandId(std::move(bandId)), m_remote(remote), m_settings(settings), m_status(status), m_local(local),
      m_fieldList(std::move(fieldList)), m_clock(clock), m_options(std::move(options)), m_confirmations(local)
{
}

SyncEngine::~SyncEngine()
{
    dispose();
    m_generation->advance();
}

void SyncEngine::bindAuth(AuthService &auth, std::function<bool()> holdTest)
{
    m_authSubscription = auth.authStateChanges().listen({
        .onEvent = [this, holdTest = std::move(holdTest)](const std::optional<AuthUser> &user) {
            if (!user)
                stop();
            else if (!holdTest || !holdTest())
                start();
        },
        .onError = [this](std::exception_ptr error) {
            logDebug(QStringLiteral("Sync auth state error (%1): %2").arg(m_bandId, describeException(error)));
        },
        .onDone = {},
    });
}

void SyncEngine::start()
{
    if (m_running)
        return;
    m_running = true;
    m_run = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_dirtyCount = m_local.watchDirtyCount(m_bandId);
    // The count arrives at once, so rows left pending by an earlier run are pushed at start. A
    // confirmation that leaves its row pending (edited during the push) re-emits it as well.
    m_dirtyCountSubscription = m_dirtyCount->subscribe(
        [this](const qint64 &count) {
            if (m_running && (count > 0 || !m_pushErrors.isEmpty()))
                scheduleSweep();
        },
        [this](std::exception_ptr error) {
            logDebug(QStringLiteral("Sync pending count failed (%1): %2").arg(m_bandId, describeException(error)));
        });
    listenRemote();
}

void SyncEngine::stop()
{
    if (!m_running)
        return;
    m_running = false;
    m_generation->advance();

    m_dirtyCountSubscription.release();
    m_dirtyCount.reset();
    std::vector<Task<>> cancels;
    cancels.push_back(m_remoteSubscription.cancel());
    cancels.push_back(m_connectivitySubscription.cancel());
    m_cancelsDone = OneShotSignal();
    fireAndForget(completeAfterCancels(std::move(cancels), m_cancelsDone), QStringLiteral("sync stop"));

    m_offline.reset();
    m_retryTimer.cancel();
    m_resubscribeTimer.cancel();
    m_graceTimer.cancel();
    m_inFlight.clear();
    m_written.clear();
    m_removedInFlight.clear();
    m_pushing.clear();
    m_awaitingRetry.clear();
    m_batches.clear();
    m_applyingBatches = false;
    m_sweeping = false;
    m_sweepAgain = false;
    m_sweepOwed = false;
    m_quarantine.clear();
    m_pushErrors.clear();
    m_lastPullError = nullptr;
    m_pullRecoveries = 0;
    m_status.reportStopped(this);
}

void SyncEngine::syncNow()
{
    if (!m_running)
        return;
    m_awaitingRetry.clear();
    scheduleSweep();
    m_resubscribeTimer.cancel();
    listenRemote();
}

void SyncEngine::dispose()
{
    stop();
    m_authSubscription = StreamSubscription();
}

// Listening ------------------------------------------------------------------------------------

void SyncEngine::listenRemote()
{
    m_remoteSubscription = StreamSubscription();
    const quint64 listen = ++m_remoteListen;
    m_awaitingWholeSet = true;
    m_remoteSubscription = m_remote.watchAll(m_bandId).listen({
        .onEvent = [this, listen](const DocumentList &documents) {
            if (m_running && listen == m_remoteListen)
                enqueueRemoteBatch(documents, std::exchange(m_awaitingWholeSet, false));
        },
        .onError = [this, listen](std::exception_ptr error) {
            if (m_running && listen == m_remoteListen)
                onRemoteError(error);
        },
        .onDone = {},
    });
    listenConnectivity();
}

void SyncEngine::listenConnectivity()
{
    m_connectivitySubscription = StreamSubscription();
    m_offline.reset();
    m_graceTimer.cancel();
    const quint64 listen = ++m_connectivityListen;
    m_connectivitySubscription = m_remote.watchConnectivity(m_bandId).listen({
        .onEvent = [this, listen](const SnapshotConnectivity &value) {
            if (m_running && listen == m_connectivityListen)
                onConnectivity(value);
        },
        .onError = [this, listen](std::exception_ptr error) {
            if (m_running && listen == m_connectivityListen)
                onConnectivityError(error);
        },
        .onDone = {},
    });
}

void SyncEngine::onConnectivity(const SnapshotConnectivity &value)
{
    if (!value.isFromCache) {
        m_graceTimer.cancel();
        setOffline(false, QStringLiteral("online"));
    } else if (!value.hasPendingWrites) {
        m_graceTimer.cancel();
        setOffline(true, QStringLiteral("OFFLINE - serving cache"));
    } else {
        // The cache also answers while this device's own write waits for the server online.
        armCacheOnlyGrace();
    }
}

void SyncEngine::armCacheOnlyGrace()
{
    if (m_offline == true || m_graceTimer.isScheduled())
        return;
    m_graceTimer = m_clock.singleShot(kCacheOnlyGrace, [this] {
        m_graceTimer = TimerHandle();
        if (m_running)
            setOffline(true, QStringLiteral("OFFLINE - serving cache for the whole grace window with our own write still unacknowledged"));
    });
}

void SyncEngine::setOffline(bool offline, const QString &reason)
{
    if (m_offline == offline)
        return;
    m_offline = offline;
    logDebug(QStringLiteral("Sync connectivity (%1/%2): %3").arg(m_bandId, m_remote.storeName(), reason));
    m_status.reportOffline(offline, this);
}

void SyncEngine::onConnectivityError(std::exception_ptr error)
{
    logDebug(QStringLiteral("Sync connectivity error (%1): %2").arg(m_bandId, describeException(error)));
    m_connectivitySubscription = StreamSubscription();
    m_graceTimer.cancel();
    scheduleResubscribe();
}

void SyncEngine::onRemoteError(std::exception_ptr error)
{
    m_lastPullError = error;
    reportError(error);
    m_remoteSubscription = StreamSubscription();
    scheduleResubscribe();
}

void SyncEngine::scheduleResubscribe()
{
    if (!m_running || m_resubscribeTimer.isScheduled())
        return;
    m_resubscribeTimer = m_clock.singleShot(kResubscribeDelay, [this] {
        m_resubscribeTimer = TimerHandle();
        if (m_running)
            listenRemote();
    });
}

void SyncEngine::schedulePullRecovery()
{
    if (!m_running || m_resubscribeTimer.isScheduled() || m_pullRecoveries >= kMaxPullRecoveries)
        return;
    ++m_pullRecoveries;
    scheduleResubscribe();
}

// Reporting ------------------------------------------------------------------------------------

void SyncEngine::reportError(std::exception_ptr error)
{
    if (!m_running)
        return;
    logDebug(QStringLiteral("Sync error (%1): %2").arg(m_bandId, describeException(error)));
    m_status.reportError(friendlySyncError(error), this);
}

void SyncEngine::reportSettled(bool completed)
{
    if (!m_running)
        return;
    std::exception_ptr error = m_quarantine.first();
    if (!error)
        error = m_pushErrors.first();
    if (!error)
        error = m_lastPullError;
    if (error)
        m_status.reportError(friendlySyncError(error), this);
    else if (completed)
        m_status.reportSynced(this);
    else
        m_status.reportHealthy(this);
}

// Pushing --------------------------------------------------------------------------------------

void SyncEngine::scheduleSweep()
{
    // Each sweep reads the pending rows: while more than half the room is taken it waits for pushes
    // to end, or a long first push would read them again for every few rows it confirms.
    if (m_inFlight.size() > kMaxPushesInFlight / 2) {
        m_sweepOwed = true;
        return;
    }
    if (m_sweeping) {
        m_sweepAgain = true;
        return;
    }
    m_sweeping = true;
    fireAndForget(sweepDirty(m_generation, m_generation->current()), QStringLiteral("sync sweep"));
}

Task<> SyncEngine::sweepDirty(GenerationPtr generation, quint64 ticket)
{
    try {
        // Rows being pushed are not read again (a long first push confirms many times), and no more
        // rows are read than may go: a large library's first push holds a bounded number at once.
        // Rows waiting for the retry are read as well, to see whether they changed, but leave the
        // room to the others.
        ++m_sweeps;
        m_sweepOwed = false;
        const qsizetype room = kMaxPushesInFlight - m_inFlight.size();
        DirtyRows<SyncRow> dirty = co_await m_local.dirtyRows(m_bandId, m_inFlight, room + m_awaitingRetry.size());
        if (!generation->isCurrent(ticket))
            co_return;
        const bool hadPushErrors = !m_pushErrors.isEmpty();
        QSet<QString> pending = m_inFlight;
        for (const QString &id : std::as_const(dirty.pendingIds))
            pending.insert(id);
        m_pushErrors.removeIf([&](const QString &id) { return !pending.contains(id); });
        if (!pending.isEmpty()) {
            std::vector<SyncRow> toPush;
            QSet<QString> waiting;
            for (SyncRow &row : dirty.rows) {
                const auto sent = m_awaitingRetry.constFind(row.id);
                if (sent != m_awaitingRetry.constEnd() && jsonDeepEqual(*sent, row.fields)) {
                    waiting.insert(row.id);
                    continue;
                }
                if (m_inFlight.contains(row.id) || m_inFlight.size() >= kMaxPushesInFlight)
                    continue;
                m_awaitingRetry.remove(row.id);
                m_inFlight.insert(row.id);
                toPush.push_back(std::move(row));
            }
            // Pushes that end make room for rows this sweep left.
            if (std::any_of(dirty.pendingIds.cbegin(), dirty.pendingIds.cend(),
                            [&](const QString &id) { return !m_inFlight.contains(id) && !waiting.contains(id); }))
                m_sweepOwed = true;
            // Only a sweep that starts pushes says so: rows in flight said it when they started, and
            // rows that only wait for the retry leave the status as their failure set it. Said again
            // for a push that then meets a newer version, it would outlast a merge that settled the row.
            if (!toPush.empty())
                m_status.reportSyncing(this);
            co_await recordCreatePushes(toPush, generation, ticket);
            if (!generation->isCurrent(ticket))
                co_return;
            for (SyncRow &row : toPush)
                fireAndForget(pushOne(std::move(row), generation, ticket), QStringLiteral("sync push"));
        } else if (hadPushErrors && m_pushErrors.isEmpty()) {
            reportSettled(false);
        }
    } catch (...) {
        if (!generation->isCurrent(ticket))
            co_return;
        // The next change of the pending count sweeps again.
        logDebug(QStringLiteral("Sync could not read the pending rows (%1): %2").arg(m_bandId, describeException(std::current_exception())));
    }
    m_sweeping = false;
    if (m_sweepAgain && m_running) {
        m_sweepAgain = false;
        scheduleSweep();
    }
}

Json SyncEngine::changedFields(const SyncRow &row) const
{
    // Never synced, or synced with a document that misses fields: the whole row goes.
    if (!row.base || missesSyncFields(*row.base))
        return row.fields;
    Json pushed = Json::object();
    bool carriesWork = m_options.attributionFields.isEmpty();
    const WorkChanged &isWork = m_options.workChanged ? m_options.workChanged : WorkChanged(deepWorkChanged);
    for (const QString &field : m_fieldList) {
        if (isBookkeepingField(field))
            continue;
        const std::string key = toStdString(field);
        const Json &local = fieldValue(row.fields, key);
        const Json &base = fieldValue(*row.base, key);
        if (jsonDeepEqual(local, base))
            continue;
        pushed[key] = local;
        if (m_options.attributionFields.contains(field) && isWork(field, local, base))
            carriesWork = true;
    }
    pushed["updatedAt"] = fieldValue(row.fields, "updatedAt");
    // Without work the document keeps its credit.
    if (carriesWork) {
        pushed["updatedBy"] = fieldValue(row.fields, "updatedBy");
        if (row.fields.contains("chartUpdatedAt"))
            pushed["chartUpdatedAt"] = row.fields["chartUpdatedAt"];
    }
    return pushed;
}

template<typename T>
Task<T> SyncEngine::awaitPushLeg(Task<T> leg, QString rowId, QString legName)
{
    const GenerationPtr generation = m_generation;
    const quint64 ticket = generation->current();
    const bool startedOffline = m_offline == true;
    // A write begun offline completes when the database reconnects: it may wait for ever.
    const std::function<bool()> waitAgain = [generation, ticket, startedOffline] { return startedOffline && generation->isCurrent(ticket); };
    const std::chrono::milliseconds limit = kPushLegTimeout;
    try {
        co_return co_await withTimeout(std::move(leg), limit, m_clock, legName, waitAgain);
    } catch (const TimeoutError &) {
        throw StateError(QStringLiteral("push %1 for %2 did not resolve within 2 minutes; treating the row as failed so it retries "
                                        "instead of sitting in flight forever")
                             .arg(legName, rowId));
    }
}

Task<> SyncEngine::pushOne(SyncRow row, GenerationPtr generation, quint64 ticket)
{
    const QString id = row.id;
    const quint64 sweepsAtStart = m_sweeps;
    try {
        // Read first: a version the cloud took since this row last agreed with it (another device's
        // change, or this device's own write whose answer was lost) is merged before anything is
        // written over it; the merged row, if it still differs, goes with the next sweep.
        const QString readLeg = QStringLiteral("read");
        Task<std::optional<RemoteDocument>> fetch = m_remote.fetchDocument(m_bandId, id);
        const std::optional<RemoteDocument> current = co_await awaitPushLeg(std::move(fetch), id, readLeg);
        if (!generation->isCurrent(ticket))
            co_return;
        // Gone from the cloud: the row goes as the removal takes it (the listen tells of a removal
        // once; one a stop cut short would leave the row waiting for ever), unless it holds work the
        // server never took: then it is written whole, only where no document stands.
        const bool recreate = !current && agreedBase(row) && holdsWorkTheServerLacks(row);
        bool confirmed = false;
        if (current && !(row.base && carriesVersion(current->fields, *row.base))) {
            Json currentFields = documentFields(current->fields);
            co_await applyReadDocument(row, std::move(currentFields), generation, ticket);
        } else if (!current && agreedBase(row) && !recreate) {
            co_await purgeRemoved(id, generation, ticket);
        } else {
            // The write lands only on the version just read: another device's write landing
            // meanwhile is merged first, never written over unseen.
            std::optional<QByteArray> onVersion;
            if (recreate)
                onVersion = kNoDocument;
            else if (current && !current->version.isEmpty())
                onVersion = current->version;
            confirmed = co_await writeAndConfirm(row, recreate, std::move(onVersion), generation, ticket);
        }
        if (!generation->isCurrent(ticket))
            co_return;
        // Confirmed, caught up with the cloud, or gone with its document.
        if (confirmed)
            m_pushErrors.remove(id);
        reportSettled(true);
    } catch (const RemoteVersionChanged &) {
        if (generation->isCurrent(ticket))
            pushAgainOverNewerVersion(id);
        co_return;
    } catch (...) {
        if (generation->isCurrent(ticket))
            keepFailedPush(id, row.fields, std::current_exception());
        co_return;
    }
    finishPush(id, sweepsAtStart);
}

// The push of the row, recorded before it goes, written on the version the push read and proved
// by its read-back. Whether it was confirmed; not when the row went instead, as a removal takes
// it. Fails when the server did not take the write, leaving the row pending.
Task<bool> SyncEngine::writeAndConfirm(SyncRow &row, bool recreate, std::optional<QByteArray> onVersion, GenerationPtr generation,
                                       quint64 ticket)
{
    Json pushed = recreate ? row.fields : changedFields(row);
    const std::optional<QByteArray> readVersion = onVersion;
    std::optional<Json> recorded = co_await keepPushRecorded(row, pushed, generation, ticket);
    if (!generation->isCurrent(ticket))
        co_return false;
    if (recorded)
        row.base = std::move(recorded);
    std::optional<Json> readBack;
    for (bool whole = recreate || !row.base || missesSyncFields(*row.base);; whole = true) {
        // Only the first write lands on the version read; the one completing the document follows it.
        std::optional<QByteArray> version = std::exchange(onVersion, std::nullopt);
        readBack = co_await writeAndReadBack(row, pushed, std::move(version), generation, ticket);
        if (!generation->isCurrent(ticket))
            co_return false;
        if (!readBack) {
            co_await takeUnconfirmedWrite(row, pushed, readVersion, generation, ticket);
            co_return false;
        }
        // The server had deleted the document, so the merge write made a new one of the changed
        // fields alone: it is completed with the whole row before anyone takes it for this row.
        if (whole || !missesSyncFields(*readBack))
            break;
        pushed = row.fields;
    }
    Json readBackFields = documentFields(*readBack);
    co_await confirmPushed(row, std::move(readBackFields), generation, ticket);
    if (!generation->isCurrent(ticket))
        co_return false;
    co_await takeRemovalHeardDuringPush(row.id, generation, ticket);
    co_return true;
}

// One write of the push and its read-back: the document as read back when it carries the write.
Task<std::optional<Json>> SyncEngine::writeAndReadBack(const SyncRow &row, const Json &pushed, std::optional<QByteArray> onVersion,
                                                       GenerationPtr generation, quint64 ticket)
{
    const QString id = row.id;
    m_pushing.insert(id, Pushing{pushed, row.base});
    const Json pushedUpdatedAt = fieldValue(pushed, "updatedAt");
    const std::optional<QString> pushedUpdatedBy = pushedAuthor(fieldValue(pushed, "updatedBy"));
    const QString writeLeg = QStringLiteral("write");
    Task<> write = m_remote.pushFields(m_bandId, id, pushed, std::move(onVersion));
    co_await awaitPushLeg(std::move(write), id, writeLeg);
    if (!generation->isCurrent(ticket))
        co_return std::nullopt;
    m_written.insert(id);
    const QString readBackLeg = QStringLiteral("read-back");
    Task<std::optional<Json>> read = m_remote.confirmWrite(m_bandId, id, pushedUpdatedAt, pushedUpdatedBy);
    co_return co_await awaitPushLeg(std::move(read), id, readBackLeg);
}

// The read-back did not find the write. A removal heard since the write landed says the document
// is gone; for a synced row the server is asked which version stands. Returns when the row went as
// a removal takes it (or the engine stopped); else fails, the row kept pending for the retry.
Task<> SyncEngine::takeUnconfirmedWrite(const SyncRow &row, const Json &pushed, std::optional<QByteArray> readVersion,
                                        GenerationPtr generation, quint64 ticket)
{
    const QString id = row.id;
    bool gone = m_removedInFlight.remove(id);
    std::optional<RemoteDocument> after;
    if (!gone && agreedBase(row)) {
        after = co_await awaitPushLeg(m_remote.fetchDocument(m_bandId, id), id, QStringLiteral("read-back"));
        if (!generation->isCurrent(ticket))
            co_return;
        gone = !after;
    }
    // No document at all tells nothing of the write (deleted after it, or lost with it): the row
    // goes as a removal takes it, or, holding work the server lacks, stays for that work to go again.
    if (gone) {
        const bool purged = co_await purgeRemoved(id, generation, ticket);
        if (!generation->isCurrent(ticket) || purged)
            co_return;
    } else if (after) {
        // Only a write that landed and was written over moves the base; one the server did not take
        // leaves the version it was made on, and the row's edit stays unmerged. A later write stands
        // on the server: it went over this one, or beside it if the server answered without keeping
        // it. Merged as the listen merges it while the push is under way, what it discards of the
        // push is kept either way.
        if (readVersion && after->version != *readVersion)
            co_await applyReadDocument(row, documentFields(after->fields), generation, ticket);
        else if (!readVersion)
            co_await keepLandedBase(row, pushed, generation, ticket);
        if (!generation->isCurrent(ticket))
            co_return;
    }
    throw StateError(QStringLiteral("push of %1 was not acknowledged server-side (rejected write); row kept dirty for retry").arg(id));
}

// The server held this write when it was read back; a removal heard meanwhile stands if the
// document is gone now.
Task<> SyncEngine::takeRemovalHeardDuringPush(QString id, GenerationPtr generation, quint64 ticket)
{
    if (!m_removedInFlight.remove(id))
        co_return;
    const std::optional<RemoteDocument> now = co_await awaitPushLeg(m_remote.fetchDocument(m_bandId, id), id, QStringLiteral("read-back"));
    if (generation->isCurrent(ticket) && !now)
        co_await purgeRemoved(id, generation, ticket);
}

// Nothing was written: the row goes again at once, reading and merging the new version.
void SyncEngine::pushAgainOverNewerVersion(const QString &id)
{
    logDebug(QStringLiteral("Sync push of %1/%2 met a newer version; merging it first").arg(m_bandId, id));
    m_inFlight.remove(id);
    m_written.remove(id);
    m_removedInFlight.remove(id);
    m_pushing.remove(id);
    scheduleSweep();
}

// Pushed again with the retry, not before (a write of the row's own bookkeeping must not send it
// at once), unless it changes. What it sent stays known: the write may have landed with its answer
// lost, and a document that carries it was made from this row.
void SyncEngine::keepFailedPush(const QString &id, const Json &fields, std::exception_ptr error)
{
    m_pushErrors.set(id, error);
    reportError(error);
    m_awaitingRetry.insert(id, fields);
    if (const auto pushing = m_pushing.find(id); pushing != m_pushing.end())
        pushing->failed = true;
    m_inFlight.remove(id);
    m_written.remove(id);
    m_removedInFlight.remove(id);
    scheduleRetry();
    if (m_sweepOwed)
        scheduleSweep();
}

void SyncEngine::finishPush(const QString &id, quint64 sweepsAtStart)
{
    m_inFlight.remove(id);
    m_written.remove(id);
    m_removedInFlight.remove(id);
    m_pushing.remove(id);
    // A sweep that ran meanwhile passed this row by; it may still be pending (edited during the
    // push, or left so by a merge), and the pending count need not change again to say so.
    if (m_sweeps != sweepsAtStart || m_sweepOwed)
        scheduleSweep();
}

// Whether the document still holds the version of the base: the write that made the base, unchanged
// since. Times are kept in whole seconds, so two saves of one account on two devices within a second
// carry the same "updatedAt" and "updatedBy"; only their fields tell them apart.
bool SyncEngine::carriesVersion(const Json &document, const Json &base) const
{
    if (!matchesPushedWrite(fieldValue(document, "updatedAt"), fieldValue(document, "updatedBy"), fieldValue(base, "updatedAt"),
                            pushedAuthor(fieldValue(base, "updatedBy"))))
        return false;
    return std::all_of(m_fieldList.begin(), m_fieldList.end(), [&](const QString &field) {
        const std::string key = toStdString(field);
        return !base.contains(key) || jsonDeepEqual(fieldValue(document, key), base[key]);
    });
}

bool SyncEngine::missesSyncFields(const Json &document) const
{
    return std::any_of(m_fieldList.begin(), m_fieldList.end(), [&](const QString &field) { return !document.contains(toStdString(field)); });
}

Task<> SyncEngine::confirmPushed(SyncRow row, Json readBack, GenerationPtr generation, quint64 ticket)
{
    const bool holdsMore = std::any_of(m_fieldList.begin(), m_fieldList.end(), [&](const QString &field) {
        const std::string key = toStdString(field);
        return !jsonDeepEqual(fieldValue(readBack, key), fieldValue(row.fields, key));
    });
    // The document holds more than this push (another device's change): merge it in.
    if (holdsMore) {
        co_await applyReadDocument(row, std::move(readBack), generation, ticket);
    } else {
        PushedFields pushed{row.id, std::move(row.fields), std::move(row.base)};
        co_await m_confirmations.confirm(std::move(pushed));
    }
}

void SyncEngine::scheduleRetry()
{
    if (!m_running || m_retryTimer.isScheduled())
        return;
    m_retryTimer = m_clock.singleShot(kRetryDelay, [this] {
        m_retryTimer = TimerHandle();
        m_awaitingRetry.clear();
        if (m_running)
            scheduleSweep();
    });
}
