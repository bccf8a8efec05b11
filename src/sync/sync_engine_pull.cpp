#include "sync/sync_engine.h"

#include "common/async/fire_and_forget.h"
#include "common/errors.h"
#include "common/log.h"
#include "data/repository/trash_retention.h"
#include "records/field_times.h"
#include "records/sync_field_maps.h"
#include "sync/field_merge.h"
#include "sync/remote_entity_store.h"
#include "sync/sync_status_controller.h"

#include <QHash>

// The pull half of the engine: the batches of cloud documents, applied one after another.

namespace {

// A new row from the cloud: written only while no row exists, not pending.
MergedWrite cloudRowWrite(const QString &id, const Json &remote)
{
    return MergedWrite({.id = id, .merged = remote, .base = remote, .pending = false, .expected = std::nullopt});
}

// The merge ran against the complete document; the base stored is the document as it is, so a
// document that misses fields keeps the row pending until a whole push completes it.
MergedWrite mergedRowWrite(const QString &id, Json base, const SyncRow &row, const MergeResult &merge, bool incomplete)
{
    return MergedWrite({.id = id, .merged = merge.merged, .base = std::move(base), .pending = merge.needsPush || incomplete, .expected = row.fields});
}

std::optional<SyncConflict> conflictOf(const QString &id, const Json &remote, const SyncRow &row, MergeResult merge)
{
    if (merge.lost.isEmpty() && merge.replaced.isEmpty())
        return std::nullopt;
    return SyncConflict{id, row.fields, std::move(merge.lost), remote, std::move(merge.replaced)};
}

bool sameBase(const std::optional<Json> &a, const std::optional<Json> &b)
{
    return a && b ? jsonDeepEqual(*a, *b) : !a && !b;
}

bool isDeleted(const Json &fields)
{
    const Json &deleted = fieldValue(fields, "deleted");
    return deleted.is_boolean() && deleted.get<bool>();
}

} // namespace

void SyncEngine::enqueueRemoteBatch(DocumentList documents, bool wholeSet)
{
    m_batches.push_back(RemoteBatch{std::move(documents), wholeSet});
    if (m_applyingBatches)
        return;
    m_applyingBatches = true;
    fireAndForget(drainBatches(m_generation, m_generation->current()), QStringLiteral("sync batches"));
}

Task<> SyncEngine::drainBatches(GenerationPtr generation, quint64 ticket)
{
    while (!m_batches.empty()) {
        RemoteBatch remote = std::move(m_batches.front());
        m_batches.pop_front();
        co_await applyBatch(std::move(remote), generation, ticket);
        if (!generation->isCurrent(ticket))
            co_return;
    }
    m_applyingBatches = false;
}

Task<> SyncEngine::applyBatch(RemoteBatch remote, GenerationPtr generation, quint64 ticket)
{
    RowErrors unanswered;
    if (remote.wholeSet) {
        try {
            unanswered = co_await takeMissingRowsAsRemovals(remote.documents, generation, ticket);
        } catch (...) {
            if (generation->isCurrent(ticket))
                failPull(std::current_exception());
            co_return;
        }
        if (!generation->isCurrent(ticket))
            co_return;
    }
    co_await applyDocuments(std::move(remote.documents), generation, ticket);
    if (!generation->isCurrent(ticket) || unanswered.isEmpty())
        co_return;
    // Not known to be on the server: the status says so until a whole set asks again.
    m_quarantine.add(unanswered);
    reportSettled(false);
    schedulePullRecovery();
}

Task<> SyncEngine::applyDocuments(DocumentList documents, GenerationPtr generation, quint64 ticket)
{
    if (documents.empty()) {
        takeEmptySet();
        co_return;
    }
    // This device's own unacknowledged writes come back as echoes; the push path confirms them.
    std::erase_if(documents, [](const DocumentEntry &document) { return document.pendingWrite; });
    if (documents.empty())
        co_return;

    Batch batch;
    try {
        m_status.reportSyncing(this);
        const QStringList ids = splitBatch(documents, batch);
        // One read of every other row the batch names.
        std::vector<SyncRow> states = co_await m_local.statesOf(ids);
        if (!generation->isCurrent(ticket))
            co_return;
        for (SyncRow &state : states)
            batch.rows.insert(state.id, std::move(state));
        co_await takeRemovals(batch, generation, ticket);
        if (!generation->isCurrent(ticket))
            co_return;
        const TombstoneContext context{cloudTrashHorizon(m_clock), std::make_shared<std::optional<QSet<QString>>>()};
        co_await planUpserts(batch, context, generation, ticket);
        if (!generation->isCurrent(ticket))
            co_return;
        // The work a merge discards is kept before the merge commits: kept after, it would be gone
        // for good had the library closed in between, as the row then holds the merge alone. A row
        // merged again below reports its conflict again, and the handler keeps each version once.
        for (SyncConflict &conflict : batch.conflicts) {
            co_await reportConflict(std::move(conflict));
            if (!generation->isCurrent(ticket))
                co_return;
        }
        const QSet<QString> changed = co_await writeBatch(batch, generation, ticket);
        if (!generation->isCurrent(ticket))
            co_return;
        co_await mergeChangedRowsAgain(batch, changed, context, generation, ticket);
        if (!generation->isCurrent(ticket))
            co_return;
        finishBatch(batch);
    } catch (...) {
        if (generation->isCurrent(ticket))
            failPull(std::current_exception());
    }
}

// A whole set names only the documents that exist: a document the server lost, or one deleted
// while no listen of this device heard it, would never come as a removal. Each synced row the set
// lacks is asked about on the server, and one whose document is gone is taken as removed (the
// removal keeps work the server lacks) while it still holds the version it held when asked: a
// push of it confirmed since made the document again. A row whose push is under way is left to the
// push, which reads the document first. The rows whose question went unanswered.
Task<RowErrors> SyncEngine::takeMissingRowsAsRemovals(DocumentList &documents, GenerationPtr generation, quint64 ticket)
{
    RowErrors unanswered;
    QSet<QString> named;
    for (const DocumentEntry &document : documents)
        named.insert(document.id);
    QStringList lacked = co_await m_local.syncedIds(m_bandId);
    if (!generation->isCurrent(ticket))
        co_return unanswered;
    lacked.removeIf([&](const QString &id) { return named.contains(id); });
    if (lacked.isEmpty())
        co_return unanswered;
    logDebug(QStringLiteral("Sync asks the server for %1 rows of %2 (%3) that its whole set lacks")
                 .arg(lacked.size())
                 .arg(m_bandId, m_remote.storeName()));
    const std::vector<SyncRow> asked = co_await m_local.statesOf(std::move(lacked));
    if (!generation->isCurrent(ticket))
        co_return unanswered;
    // In the set's order of rows, each with the base it held when asked.
    QStringList gone;
    QHash<QString, std::optional<Json>> askedBases;
    std::exception_ptr failure;
    for (const SyncRow &row : asked) {
        if (!agreedBase(row) || m_inFlight.contains(row.id))
            continue;
        // One question the server did not answer: the others would wait as long.
        if (failure) {
            unanswered.set(row.id, failure);
            continue;
        }
        try {
            const std::optional<RemoteDocument> document = co_await m_remote.fetchDocument(m_bandId, row.id);
            if (!generation->isCurrent(ticket))
                co_return unanswered;
            if (document) {
                // Answered: the document stands, and its news comes through the listen.
                m_quarantine.remove(row.id);
            } else {
                gone << row.id;
                askedBases.insert(row.id, row.base);
            }
        } catch (...) {
            if (!generation->isCurrent(ticket))
                co_return unanswered;
            failure = std::current_exception();
            logDebug(QStringLiteral("Sync could not ask the server for %1/%2, which its whole set lacks: %3")
                         .arg(m_bandId, row.id, describeException(failure)));
            unanswered.set(row.id, failure);
        }
    }
    if (gone.isEmpty())
        co_return unanswered;
    const std::vector<SyncRow> now = co_await m_local.statesOf(std::move(gone));
    if (!generation->isCurrent(ticket))
        co_return unanswered;
    for (const SyncRow &row : now) {
        if (!sameBase(row.base, askedBases.value(row.id)))
            continue;
        logDebug(QStringLiteral("Sync takes %1/%2 (%3) as removed: the server no longer holds it").arg(m_bandId, row.id, m_remote.storeName()));
        documents.push_back(removalEntry(row.id));
    }
    co_return unanswered;
}

void SyncEngine::failPull(std::exception_ptr error)
{
    m_lastPullError = error;
    reportError(error);
    schedulePullRecovery();
}

// An empty set: the cloud holds nothing of the kind, and the pull is healthy.
void SyncEngine::takeEmptySet()
{
    m_pullRecoveries = 0;
    m_quarantine.clear();
    m_lastPullError = nullptr;
    reportSettled(false);
}

// Splits the batch's documents into removals and upserts. This device's own whole-row push come
// back needs no merge: a row that still holds what it pushed takes the document as its base with
// nothing left to push, as the merge would make it. Its write assumes those fields instead of
// reading the row first; a row changed since fails the compare and is merged from its new state.
// The ids of every other row the batch names.
QStringList SyncEngine::splitBatch(const DocumentList &documents, Batch &batch) const
{
    QStringList ids;
    for (const DocumentEntry &document : documents) {
        const QString &id = document.id;
        if (!document.fields) {
            ids << id;
            batch.removals << id;
            continue;
        }
        Json remote = documentFields(*document.fields);
        const auto pushed = m_pushing.constFind(id);
        if (pushed != m_pushing.constEnd() && jsonDeepEqual(remote, pushed->fields)) {
            batch.writes.push_back(MergedWrite({.id = id, .merged = remote, .base = remote, .pending = false, .expected = remote}));
        } else {
            ids << id;
            batch.toPlan.push_back(batch.upserts.size());
        }
        batch.upserts.emplace_back(id, std::move(remote));
    }
    return ids;
}

// The rows of the batch's removals go, but for those a push in flight or work the server lacks holds.
Task<> SyncEngine::takeRemovals(Batch &batch, GenerationPtr generation, quint64 ticket)
{
    for (const QString &id : std::as_const(batch.removals)) {
        const auto row = batch.rows.constFind(id);
        // A write of the row landed and awaits its read-back: a removal heard before the listen
        // showed the write may be older than it or newer, and the push, at its end, asks the
        // server. One heard after it came later, and is taken now: a stop may end the push first.
        if (row != batch.rows.constEnd() && m_written.contains(id) && !listenShowedWrite(*row)) {
            m_removedInFlight.insert(id);
            continue;
        }
        // Work the server never took stays, and goes again with the next sweep.
        if (row != batch.rows.constEnd() && holdsWorkTheServerLacks(*row)) {
            keepRemovedRow(*row);
            batch.kept = true;
            continue;
        }
        co_await m_local.purge(id);
        if (!generation->isCurrent(ticket))
            co_return;
        batch.rows.remove(id);
        m_quarantine.remove(id);
        ++batch.purges;
    }
}

// Plans the write of each upsert still to plan, with the work its merge discards; a document that
// cannot be planned is quarantined.
Task<> SyncEngine::planUpserts(Batch &batch, TombstoneContext context, GenerationPtr generation, quint64 ticket)
{
    for (const std::size_t index : batch.toPlan) {
        const auto &[id, remote] = batch.upserts[index];
        try {
            const auto found = batch.rows.constFind(id);
            std::optional<SyncRow> row;
            if (found != batch.rows.constEnd())
                row = *found;
            std::optional<Plan> plan = co_await planRemoteDoc(id, remote, row, context, generation, ticket);
            if (!generation->isCurrent(ticket))
                co_return;
            if (!plan)
                continue;
            batch.writes.push_back(plan->write);
            if (plan->conflict)
                batch.conflicts.push_back(std::move(*plan->conflict));
        } catch (...) {
            if (!generation->isCurrent(ticket))
                co_return;
            ++batch.planFailures;
            quarantineInBatch(batch, id, std::current_exception());
        }
    }
}

// Commits the batch's writes in one transaction, or, when that fails, each in its own: one bad row
// must not keep the others out. The rows that changed since they were read.
Task<QSet<QString>> SyncEngine::writeBatch(Batch &batch, GenerationPtr generation, quint64 ticket)
{
    QSet<QString> changed;
    if (batch.writes.empty())
        co_return changed;
    bool wholeBatchFailed = false;
    try {
        changed = co_await m_local.applyMergedBatch(m_bandId, batch.writes);
    } catch (...) {
        if (!batch.firstError)
            batch.firstError = std::current_exception();
        wholeBatchFailed = true;
    }
    if (!generation->isCurrent(ticket) || !wholeBatchFailed)
        co_return changed;
    co_return co_await applyWritesIndividually(batch, generation, ticket);
}

// Rows that changed since they were read are merged again from their new state.
Task<> SyncEngine::mergeChangedRowsAgain(Batch &batch, QSet<QString> changed, TombstoneContext context, GenerationPtr generation,
                                         quint64 ticket)
{
    const std::optional<TombstoneContext> batchContext = context;
    for (const auto &[id, remote] : batch.upserts) {
        if (!changed.contains(id))
            continue;
        try {
            co_await applyRemoteDoc(id, remote, batchContext, generation, ticket);
        } catch (...) {
            if (!generation->isCurrent(ticket))
                co_return;
            quarantineInBatch(batch, id, std::current_exception());
        }
        if (!generation->isCurrent(ticket))
            co_return;
    }
}

// The batch is applied: its quarantined rows replace those of its documents, and the pull is
// healthy, unless every row of the batch failed. A row a removal left is pushed again.
void SyncEngine::finishBatch(const Batch &batch)
{
    if (!batch.quarantine.isEmpty() && batch.quarantine.size() == batch.purges + batch.planFailures + batch.writes.size())
        std::rethrow_exception(batch.firstError);
    m_pullRecoveries = 0;
    m_lastPullError = nullptr;
    for (const auto &[id, remote] : batch.upserts) {
        if (!batch.quarantine.contains(id))
            m_quarantine.remove(id);
    }
    m_quarantine.add(batch.quarantine);
    reportSettled(true);
    if (batch.kept)
        scheduleSweep();
}

void SyncEngine::quarantineInBatch(Batch &batch, const QString &id, std::exception_ptr error) const
{
    logDebug(QStringLiteral("Sync could not apply %1/%2: %3").arg(m_bandId, id, describeException(error)));
    batch.quarantine.set(id, error);
    if (!batch.firstError)
        batch.firstError = error;
}

Task<std::optional<SyncEngine::Plan>> SyncEngine::planRemoteDoc(QString id, Json remote, std::optional<SyncRow> row,
                                                                TombstoneContext context, GenerationPtr generation, quint64 ticket)
{
    if (!row) {
        const bool skip = co_await skipTombstone(id, remote, context, generation, ticket);
        if (skip || !generation->isCurrent(ticket))
            co_return std::nullopt;
        co_return Plan{cloudRowWrite(id, remote), std::nullopt};
    }
    // Every new listen delivers the whole set again: a row that already holds the document as its
    // agreed version is left as it is.
    if (!row->pending && row->base && jsonDeepEqual(row->fields, remote) && jsonDeepEqual(*row->base, remote))
        co_return std::nullopt;
    if (takeServerVersionIfOlder(*row, remote, generation, ticket))
        co_return std::nullopt;
    const Json complete = withMissingFieldsKept(remote, *row);
    MergeResult merge = mergeRow(*row, complete);
    MergedWrite write = mergedRowWrite(id, baseAfterMerge(*row, remote), *row, merge, missesSyncFields(remote));
    co_return Plan{std::move(write), conflictOf(id, complete, *row, std::move(merge))};
}

Task<QSet<QString>> SyncEngine::applyWritesIndividually(Batch &batch, GenerationPtr generation, quint64 ticket)
{
    QSet<QString> failed;
    for (const MergedWrite &write : batch.writes) {
        if (!generation->isCurrent(ticket))
            co_return failed;
        try {
            const bool written = co_await m_local.applyMerged(m_bandId, write);
            if (!written)
                failed.insert(write.id());
        } catch (...) {
            if (!generation->isCurrent(ticket))
                co_return failed;
            quarantineInBatch(batch, write.id(), std::current_exception());
        }
    }
    co_return failed;
}

Task<> SyncEngine::applyRemoteDoc(QString id, Json remote, std::optional<TombstoneContext> context, GenerationPtr generation,
                                  quint64 ticket, std::optional<std::optional<Json>> expectedBase)
{
    // A row edited between the read and the write is merged again; after three tries the row's
    // next push and read-back meet the document again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::optional<SyncRow> row = co_await m_local.stateOf(id);
        if (!generation->isCurrent(ticket))
            co_return;
        if (expectedBase && (!row || !sameBase(row->base, *expectedBase)))
            co_return;
        if (!row) {
            if (!context)
                co_return;
            const bool skip = co_await skipTombstone(id, remote, *context, generation, ticket);
            if (skip || !generation->isCurrent(ticket))
                co_return;
            const bool written = co_await m_local.applyMerged(m_bandId, cloudRowWrite(id, remote));
            if (written || !generation->isCurrent(ticket))
                co_return;
            continue;
        }
        if (!expectedBase && takeServerVersionIfOlder(*row, remote, generation, ticket))
            co_return;
        const Json complete = withMissingFieldsKept(remote, *row);
        MergeResult merge = mergeRow(*row, complete);
        MergedWrite write = mergedRowWrite(id, baseAfterMerge(*row, remote), *row, merge, missesSyncFields(remote));
        // Kept before the merge commits, as a batch keeps it.
        if (std::optional<SyncConflict> conflict = conflictOf(id, complete, *row, std::move(merge))) {
            co_await reportConflict(std::move(*conflict));
            if (!generation->isCurrent(ticket))
                co_return;
        }
        const bool written = co_await m_local.applyMerged(m_bandId, std::move(write));
        if (written || !generation->isCurrent(ticket))
            co_return;
    }
}

// A document the push path read (before writing, or back after it) may be older than one the listen
// delivered meanwhile: merged over the newer base it would bring back values a later save replaced.
// It is merged only while the row still holds the base the push began from; else the listen's
// version stands and the row, if still pending, is pushed again.
Task<> SyncEngine::applyReadDocument(SyncRow pushedRow, Json remote, GenerationPtr generation, quint64 ticket)
{
    std::optional<TombstoneContext> noTombstones;
    co_await applyRemoteDoc(pushedRow.id, std::move(remote), noTombstones, generation, ticket, std::move(pushedRow.base));
}

// A listen's document older than the version this row agreed on is either one read on the server
// before that version landed (a set taken while this device's push was under way) or a later
// write by a device whose clock is behind. Merged as it is, the first would take back what this
// device knows the cloud holds; so the server is asked which it is, and its answer is merged while
// the row still holds that version. Whether the document was such; never fails.
bool SyncEngine::takeServerVersionIfOlder(const SyncRow &row, const Json &remote, GenerationPtr generation, quint64 ticket)
{
    if (!agreedBase(row))
        return false;
    try {
        if (fieldsUpdatedAt(remote) >= fieldsUpdatedAt(*row.base))
            return false;
    } catch (...) {
        // The merge meets the malformed time and quarantines the document.
        return false;
    }
    fireAndForget(mergeServerVersion(row.id, *row.base, generation, ticket), QStringLiteral("sync server version"));
    return true;
}

Task<> SyncEngine::mergeServerVersion(QString id, Json agreed, GenerationPtr generation, quint64 ticket)
{
    try {
        const std::optional<RemoteDocument> current = co_await m_remote.fetchDocument(m_bandId, id);
        // Gone: its removal comes through the listen.
        if (!generation->isCurrent(ticket) || !current)
            co_return;
        co_await applyRemoteDoc(id, documentFields(current->fields), std::nullopt, generation, ticket, std::optional<Json>(std::move(agreed)));
    } catch (...) {
        if (!generation->isCurrent(ticket))
            co_return;
        const std::exception_ptr error = std::current_exception();
        logDebug(QStringLiteral("Sync could not read %1/%2 again: %3").arg(m_bandId, id, describeException(error)));
        // The next whole set, after the recovery's resubscription, meets the document again.
        m_quarantine.set(id, error);
        reportError(error);
        schedulePullRecovery();
    }
}

// A write that landed on the row's base and was then written over (the read-back found another
// write) still made a version of the document: the base with the pushed fields over it. That
// version becomes the base while the row stays pending; merged against the older base, the values
// the later write replaced would look like this row's own changes and come back over it.
Task<> SyncEngine::keepLandedBase(SyncRow pushedRow, Json pushed, GenerationPtr generation, quint64 ticket)
{
    if (!agreedBase(pushedRow))
        co_return;
    // Pushes sent before this one have had their answer: a device's writes land in order.
    Json landed = agreedVersion(*pushedRow.base);
    for (auto it = pushed.begin(); it != pushed.end(); ++it)
        landed[it.key()] = it.value();
    // The row may be edited meanwhile; its fields stay whatever they are then.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::optional<SyncRow> row = co_await m_local.stateOf(pushedRow.id);
        if (!generation->isCurrent(ticket) || !row || !sameBase(row->base, pushedRow.base))
            co_return;
        MergedWrite write({.id = row->id, .merged = row->fields, .base = landed, .pending = true, .expected = row->fields});
        const bool written = co_await m_local.applyMerged(m_bandId, std::move(write));
        if (written || !generation->isCurrent(ticket))
            co_return;
    }
}

// The records of a sweep's rows never pushed go in one transaction: a first push of a whole
// library would otherwise commit once per row before its write. A row that holds a record of an
// earlier push keeps it until its push has read the document, and records its own then.
Task<> SyncEngine::recordCreatePushes(std::vector<SyncRow> &rows, GenerationPtr generation, quint64 ticket)
{
    std::vector<MergedWrite> writes;
    std::vector<std::pair<SyncRow *, Json>> recorded;
    for (SyncRow &row : rows) {
        if (row.base)
            continue;
        Json base = recordedPushBase(changedFields(row));
        writes.push_back(MergedWrite({.id = row.id, .merged = row.fields, .base = base, .pending = true, .expected = row.fields}));
        recorded.emplace_back(&row, std::move(base));
    }
    if (writes.empty())
        co_return;
    QSet<QString> failed;
    try {
        failed = co_await m_local.applyMergedBatch(m_bandId, std::move(writes));
    } catch (...) {
        logDebug(QStringLiteral("Sync could not record the pushes of new rows (%1): %2").arg(m_bandId, describeException(std::current_exception())));
        co_return;
    }
    if (!generation->isCurrent(ticket))
        co_return;
    for (auto &[row, base] : recorded) {
        if (!failed.contains(row->id))
            row->base = std::move(base);
    }
}

// A row never synced records its whole-row push as its base before the write goes: the document
// the write may make outlives this engine, and met without any base after a restart, each field
// it holds would go to whichever side is newer as a whole, bringing back values either side
// replaced since. A synced row records its push beside the version it was made on, while the row
// still holds that version. The row's fields stay whatever they are by then. The base that records
// the push, once the row holds one.
Task<std::optional<Json>> SyncEngine::keepPushRecorded(SyncRow row, Json pushed, GenerationPtr generation, quint64 ticket)
{
    const bool synced = agreedBase(row);
    const std::optional<Json> madeOn = row.base;
    std::optional<SyncRow> current = std::move(row);
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!current || agreedBase(*current) != synced || (synced && !sameBase(current->base, madeOn)))
            co_return std::nullopt;
        const Json *recorded = recordedPush(current->base);
        if (!synced && recorded && jsonDeepEqual(*recorded, pushed))
            co_return current->base;
        Json base = synced ? withSentPush(*current->base, m_run, pushed) : recordedPushBase(pushed, current->base);
        MergedWrite write({.id = current->id, .merged = current->fields, .base = base, .pending = true, .expected = current->fields});
        const bool written = co_await m_local.applyMerged(m_bandId, std::move(write));
        if (written)
            co_return base;
        if (!generation->isCurrent(ticket))
            co_return std::nullopt;
        const QString id = current->id;
        current = co_await m_local.stateOf(id);
        if (!generation->isCurrent(ticket))
            co_return std::nullopt;
    }
    co_return std::nullopt;
}

Task<bool> SyncEngine::skipTombstone(QString id, Json remote, TombstoneContext context, GenerationPtr generation, quint64 ticket)
{
    if (!isDeleted(remote))
        co_return false;
    const QDateTime updatedAt = fieldsUpdatedAt(remote);
    if (updatedAt < context.horizon)
        co_return true;
    if (!*context.purgeReceipts) {
        QSet<QString> receipts = co_await readPurgeReceipts(m_settings, m_bandId, context.horizon);
        if (!generation->isCurrent(ticket))
            co_return true;
        *context.purgeReceipts = std::move(receipts);
    }
    // This device purged it for good.
    if ((*context.purgeReceipts)->contains(id))
        co_return true;
    if (!m_migrationCutoff) {
        std::optional<QDateTime> cutoff = co_await cloudTrashMigrationCutoff(m_settings);
        if (!generation->isCurrent(ticket))
            co_return true;
        m_migrationCutoff = std::move(cutoff);
    }
    co_return *m_migrationCutoff && updatedAt < **m_migrationCutoff;
}

// The row of a document the cloud no longer holds goes, unless it holds work the server never
// took; whether it went.
Task<bool> SyncEngine::purgeRemoved(QString id, GenerationPtr generation, quint64 ticket)
{
    const std::optional<SyncRow> row = co_await m_local.stateOf(id);
    if (!generation->isCurrent(ticket) || !row)
        co_return false;
    if (holdsWorkTheServerLacks(*row)) {
        keepRemovedRow(*row);
        co_return false;
    }
    co_await m_local.purge(id);
    if (generation->isCurrent(ticket))
        m_quarantine.remove(id);
    co_return true;
}

// Whether the row agrees with the write of its push in flight, as the listen's news of the write
// leaves it.
bool SyncEngine::listenShowedWrite(const SyncRow &row) const
{
    const auto pushing = m_pushing.constFind(row.id);
    return pushing != m_pushing.constEnd() && agreedBase(row) && carriesVersion(agreedVersion(*row.base), pushing->fields);
}

// Whether the row holds work the server was never seen to hold, which the removal of its document
// must not take with it: a row created here and never synced (the cloud never knew it; a refused
// write's echo comes back as a removal), or a pending one whose fields differ from the version it
// last agreed on. A row deleted here holds nothing to keep: its deletion and the removal agree.
bool SyncEngine::holdsWorkTheServerLacks(const SyncRow &row) const
{
    if (!agreedBase(row))
        return true;
    if (!row.pending || isDeleted(row.fields))
        return false;
    const Json known = agreedVersion(*row.base);
    return std::any_of(m_fieldList.begin(), m_fieldList.end(), [&](const QString &field) {
        const std::string key = toStdString(field);
        return !isBookkeepingField(field) && !jsonDeepEqual(fieldValue(row.fields, key), fieldValue(known, key));
    });
}

// A synced row whose document is gone keeps its work as a conflict keeps the newer side: the row
// stays pending, and its next push writes it whole where no document stands.
void SyncEngine::keepRemovedRow(const SyncRow &row) const
{
    if (agreedBase(row))
        logDebug(QStringLiteral("Sync keeps %1/%2 (%3): the server no longer holds it, and it holds changes the server never took; "
                                "they go to the server again")
                     .arg(m_bandId, row.id, m_remote.storeName()));
}

// A cloud document without a field says nothing about it (the server had deleted the document and
// a push of changed fields made it again, or an older version wrote it): the field keeps the value
// both sides last agreed on, or the row's own, instead of reading as empty and blanking the row.
Json SyncEngine::withMissingFieldsKept(const Json &remote, const SyncRow &row) const
{
    Json complete = remote;
    for (const QString &field : m_fieldList) {
        const std::string key = toStdString(field);
        if (complete.contains(key))
            continue;
        if (row.base && row.base->contains(key))
            complete[key] = (*row.base)[key];
        else if (row.fields.contains(key))
            complete[key] = row.fields[key];
    }
    return complete;
}

// The three-way merge of the row with the complete document. A field whose local value a push may
// or may not have carried to the cloud is reported lost when the merge discards it.
MergeResult SyncEngine::mergeRow(const SyncRow &row, const Json &complete) const
{
    QStringList undecided;
    const std::optional<Json> base = mergeBase(row, complete, undecided);
    MergeResult merge = mergeFields(m_options.attributionFields, base, row.fields, complete, m_fieldList, m_options.workChanged);
    for (const QString &field : std::as_const(undecided)) {
        const std::string key = toStdString(field);
        if (!merge.lost.contains(field) && !jsonDeepEqual(fieldValue(merge.merged, key), fieldValue(row.fields, key)))
            merge.lost << field;
    }
    return merge;
}

// A field in which the document carries this device's push still in flight, or one whose answer
// was lost, is merged against that push: it is what both sides last shared there, whether or not
// the push's answer came back. Without this, an edit made during the push could lose to the push's
// own echo, and a row whose push lost its answer would meet its own values without any base.
// A row never synced has a document only because its own push of the whole row landed. A document
// that still holds one of its recorded pushes is that version of the row (an earlier push may land
// after a later one began). Else a field the row still holds as pushed was changed there by someone
// else since, and is merged against the push as well, or the older value would win it back with
// any later edit of the row.
std::optional<Json> SyncEngine::mergeBase(const SyncRow &row, const Json &remote, QStringList &undecided) const
{
    const bool neverSynced = !agreedBase(row);
    if (neverSynced) {
        for (const Json *recorded : recordedPushes(row.base)) {
            if (carriesVersion(remote, *recorded))
                return *recorded;
        }
    }
    const Json *known = knownBase(row);
    std::optional<Json> sentBefore = sentBeforeThisRun(row, remote, undecided);
    const auto pushing = m_pushing.constFind(row.id);
    if (pushing == m_pushing.constEnd())
        return sentBefore ? sentBefore : known ? std::optional<Json>(*known) : std::nullopt;
    Json base = sentBefore ? std::move(*sentBefore) : known ? *known : Json::object();
    // A write the server answered on the base the row still holds most likely made that base with
    // the pushed fields over it, so a later document that changed such a field was written over the
    // push. The server may still not have kept it (the read-back would tell), so what the merge
    // discards there is kept. A push that failed is met as one an earlier run sent: its answer may
    // be what was lost, and a field the row still holds as pushed, merged against the older base,
    // would go back over the value that replaced it with the row's next change.
    const Json &pushed = pushing->fields;
    const bool mayHaveLanded = m_written.contains(row.id) || pushing->failed;
    if (!neverSynced && mayHaveLanded && sameBase(row.base, pushing->madeOn) && !carriesVersion(remote, *row.base)) {
        takeSentPush(base, pushed, row, remote, undecided);
        return base;
    }
    for (auto it = pushed.begin(); it != pushed.end(); ++it) {
        if (jsonDeepEqual(fieldValue(remote, it.key()), it.value()) || (neverSynced && jsonDeepEqual(fieldValue(row.fields, it.key()), it.value())))
            base[it.key()] = it.value();
    }
    return base;
}

// A push an earlier run sent may have landed, and the document have been written over it since:
// a document no longer of the row's version meets the pushed value as its base in each field it
// holds as pushed, and in each field it changed that the row still holds as pushed. Either the push
// landed there and was replaced, or it never landed and the field was changed beside it, as
// concurrent as the row's: such fields are undecided, and what the merge discards there is kept.
// None without such a push.
std::optional<Json> SyncEngine::sentBeforeThisRun(const SyncRow &row, const Json &remote, QStringList &undecided) const
{
    if (!agreedBase(row) || carriesVersion(remote, *row.base))
        return std::nullopt;
    std::optional<Json> base;
    for (const SentPush &sent : sentPushes(*row.base)) {
        if (sent.run == m_run)
            continue;
        if (!base)
            base = agreedVersion(*row.base);
        takeSentPush(*base, *sent.fields, row, remote, undecided);
    }
    return base;
}

// Takes a push of the synced row as the base where the document holds the pushed value, and where
// the document changed a field since the row's version that the row still holds as pushed; those
// fields are undecided.
void SyncEngine::takeSentPush(Json &base, const Json &pushed, const SyncRow &row, const Json &remote, QStringList &undecided)
{
    for (auto it = pushed.begin(); it != pushed.end(); ++it) {
        const Json &theirs = fieldValue(remote, it.key());
        const bool replaced =
            jsonDeepEqual(fieldValue(row.fields, it.key()), it.value()) && !jsonDeepEqual(theirs, fieldValue(*row.base, it.key()));
        if (replaced || jsonDeepEqual(theirs, it.value()))
            base[it.key()] = it.value();
        const QString field = fromStdString(it.key());
        if (replaced && !isBookkeepingField(field) && !undecided.contains(field))
            undecided << field;
    }
}

// The cloud document becomes the row's base; still of the row's version, it keeps the pushes the
// row records, whose writes may land yet.
Json SyncEngine::baseAfterMerge(const SyncRow &row, const Json &remote) const
{
    if (!agreedBase(row) || sentPushes(*row.base).empty() || !carriesVersion(remote, *row.base))
        return remote;
    Json base = remote;
    base[kSentKey] = (*row.base)[kSentKey];
    return base;
}

bool SyncEngine::agreedBase(const SyncRow &row)
{
    return row.base && !recordedPush(row.base);
}

const Json *SyncEngine::knownBase(const SyncRow &row)
{
    if (const Json *recorded = recordedPush(row.base))
        return recorded;
    return row.base ? &*row.base : nullptr;
}

Task<> SyncEngine::reportConflict(SyncConflict conflict)
{
    const ConflictHandler handler = m_options.onConflict;
    if (!handler || (conflict.lost.isEmpty() && conflict.replaced.isEmpty()))
        co_return;
    const QString bandId = m_bandId;
    const QString rowId = conflict.rowId;
    try {
        co_await handler(std::move(conflict));
    } catch (...) {
        logDebug(QStringLiteral("Conflict handler failed (%1/%2): %3").arg(bandId, rowId, describeException(std::current_exception())));
    }
}
