/*
 * Reads and changes a user's snapshot list, which is spread over a main index and a legacy archive
 * reached through the reader and writer passed in. Reading merges the two, with the main index
 * winning for a shared slot, and skips the archive when the index declares it has no legacy
 * entries. Changes go through rewrite(), which loads both files, applies a function to the merged
 * list and writes the result back.
 */
#include "backup/snapshot_index_store.h"

#include "backup/remote_backup_store.h"
#include "common/errors.h"
#include "common/log.h"

namespace {
const QString kIndexFile = QStringLiteral("index.json");
const QString kLegacyFile = QStringLiteral("legacy.json");
} // namespace

SnapshotIndexStore::SnapshotIndexStore(QString userId, Reader reader, Writer writer)
    : m_userId(std::move(userId)), m_reader(std::move(reader)), m_writer(std::move(writer))
{
}

Task<SnapshotIndex> SnapshotIndexStore::readFile(QString name)
{
    const std::optional<QString> text = co_await m_reader(objectPath(m_userId, name));
    // An absent file counts as an empty index, so a first backup needs no special case.
    co_return text ? SnapshotIndex::decode(*text) : SnapshotIndex();
}

Task<SnapshotIndex> SnapshotIndexStore::read()
{
    const SnapshotIndex index = co_await readFile(kIndexFile);
    if (index.declaresNoLegacy())
        co_return index;
    const SnapshotIndex archive = (co_await readFile(kLegacyFile)).legacyOnly();
    co_return index.mergedWith(archive);
}

Task<> SnapshotIndexStore::rewrite(std::function<SnapshotIndex(const SnapshotIndex &)> change)
{
    const SnapshotIndex index = co_await readFile(kIndexFile);
    // Unlike read(), this fetches the archive even when the index declares no legacy entries,
    // because its slots are compared below.
    const SnapshotIndex archive = (co_await readFile(kLegacyFile)).legacyOnly();
    const SnapshotIndex updated = change(index.mergedWith(archive));
    const SnapshotIndex legacy = updated.legacyOnly();
    // The archive changes only when the set of legacy slots does.
    if (legacy.slotIds() != archive.slotIds())
        co_await m_writer(objectPath(m_userId, kLegacyFile), legacy.encode());
    // The index is written last and for every change, including one that leaves the archive alone,
    // such as a new account backup.
    co_await m_writer(objectPath(m_userId, kIndexFile), updated.encode());
}

Task<> SnapshotIndexStore::upsert(DeviceSnapshotSummary summary)
{
    // This function is not a coroutine, so its parameter may be gone before the rewrite has
    // finished. The closure carries its own copy for that reason.
    return rewrite([summary](const SnapshotIndex &index) { return index.upsert(summary); });
}

Task<> SnapshotIndexStore::remove(QString slotId)
{
    return rewrite([slotId](const SnapshotIndex &index) { return index.remove(slotId); });
}

Task<> SnapshotIndexStore::forgetMissingSlot(QString slotId)
{
    if (slotId == kAccountSlot)
        co_return;
    try {
        // A failure here is logged and not passed on, so it cannot replace the error the caller is
        // about to report for the missing snapshot.
        co_await remove(slotId);
    } catch (...) {
        logDebug(QStringLiteral("Could not drop the missing snapshot ") + slotId + QStringLiteral(": ") +
                 describeException(std::current_exception()));
    }
}
