/*
 * Checks when the index store reads and writes the two files that describe a user's snapshots: the
 * main index and the legacy archive. The store reaches them through two injected functions, here
 * backed by a map that records the names used. A listing reads the index first and merges the
 * archive unless the index declares it empty; changes write back only the files they affect. The
 * last test covers the rules for deletable slots and object paths.
 */
#include "backup/remote_backup_store.h"
#include "backup/snapshot_index_store.h"
#include "common/errors.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

const QString kIndexObject = QStringLiteral("users/U/snapshots/index.json");
const QString kLegacyObject = QStringLiteral("users/U/snapshots/legacy.json");

// Both uses of %1 take the slot, so entry("mac-a", 2) gives slotId "mac-a", deviceId "mac-a-d" and
// backedUpAt 2. The device name is left out, which decoding accepts.
QString entry(const QString &slot, qint64 millis)
{
    return QStringLiteral(R"({"slotId":"%1","deviceId":"%1-d","backedUpAt":%2})").arg(slot).arg(millis);
}

// A user's folder as a map of object names to texts, with the reads and writes it saw.
struct SnapshotFolderFixture : ::testing::Test {
    QMap<QString, QString> objects;
    QStringList reads;
    QStringList writes;
    // Both functions are coroutines that take their strings by value, so each coroutine frame owns
    // its copies. They use the map and the lists above, which are therefore declared before the
    // store.
    SnapshotIndexStore store{QStringLiteral("U"),
                             [this](QString name) -> Task<std::optional<QString>> {
                                 reads << name;
                                 co_return objects.contains(name) ? std::optional<QString>(objects.value(name)) : std::nullopt;
                             },
                             [this](QString name, QString text) -> Task<> {
                                 writes << name;
                                 objects.insert(name, text);
                                 co_return;
                             }};

    QStringList listedSlots()
    {
        QStringList slotNames;
        // Reads through the store afresh on each call, which also adds to the recorded reads.
        const SnapshotIndex index = awaitTask(store.read());
        for (const DeviceSnapshotSummary &summary : index.snapshots())
            slotNames << summary.slotId;
        return slotNames;
    }
};

DeviceSnapshotSummary accountSummary(qint64 millis)
{
    return DeviceSnapshotSummary{kAccountSlot, QStringLiteral("dev"), QStringLiteral("Studio"),
                                 QDateTime::fromMSecsSinceEpoch(millis, Qt::UTC), {}};
}

} // namespace

TEST_F(SnapshotFolderFixture, AnIndexDeclaringNoLegacyIsReadAlone)
{
    objects.insert(kIndexObject, QStringLiteral(R"({"legacyCount":0,"snapshots":[%1]})").arg(entry(kAccountSlot, 1)));
    EXPECT_EQ(listedSlots(), QStringList{kAccountSlot});
    // The declared count of 0 saves the second request.
    EXPECT_EQ(reads, QStringList{kIndexObject});
}

TEST_F(SnapshotFolderFixture, AnOlderIndexIsMergedWithTheArchiveAccountFirst)
{
    // Without a legacyCount the index says nothing about the archive, so both files are read. The
    // archive's own account entry (time 4) is dropped because the index already has that slot.
    objects.insert(kIndexObject, QStringLiteral(R"({"snapshots":[%1]})").arg(entry(kAccountSlot, 1)));
    objects.insert(kLegacyObject, QStringLiteral(R"({"snapshots":[%1,%2,%3]})")
                                      .arg(entry(QStringLiteral("mac-a"), 2), entry(QStringLiteral("mac-b"), 3), entry(kAccountSlot, 4)));
    EXPECT_EQ(listedSlots(), (QStringList{kAccountSlot, QStringLiteral("mac-a"), QStringLiteral("mac-b")}));
}

TEST_F(SnapshotFolderFixture, UpsertingTheAccountMovesItLastAndLeavesAnUnchangedArchiveAlone)
{
    objects.insert(kIndexObject, QStringLiteral(R"({"legacyCount":1,"snapshots":[%1,%2]})")
                                     .arg(entry(kAccountSlot, 1), entry(QStringLiteral("mac-a"), 2)));
    objects.insert(kLegacyObject, QStringLiteral(R"({"snapshots":[%1]})").arg(entry(QStringLiteral("mac-a"), 2)));
    // The old account entry is removed and the new one appended, so the order changes from
    // account, mac-a to mac-a, account. The set of legacy entries stays the same, so legacy.json
    // needs no write, and the count is worked out again as 1.
    awaitTask(store.upsert(accountSummary(5)));
    EXPECT_EQ(writes, QStringList{kIndexObject});
    EXPECT_EQ(listedSlots(), (QStringList{QStringLiteral("mac-a"), kAccountSlot}));
    EXPECT_TRUE(objects.value(kIndexObject).contains(QStringLiteral(R"("legacyCount":1)")));
}

TEST_F(SnapshotFolderFixture, RemovingTheLastLegacySlotRewritesBothFiles)
{
    objects.insert(kIndexObject, QStringLiteral(R"({"legacyCount":1,"snapshots":[%1,%2]})")
                                     .arg(entry(kAccountSlot, 1), entry(QStringLiteral("mac-a"), 2)));
    objects.insert(kLegacyObject, QStringLiteral(R"({"snapshots":[%1]})").arg(entry(QStringLiteral("mac-a"), 2)));
    awaitTask(store.remove(QStringLiteral("mac-a")));
    // The archive has to be written first. The new index declares it empty, and if that were
    // stored before a failed archive write, readers would skip a file that still lists the slot.
    EXPECT_EQ(writes, (QStringList{kLegacyObject, kIndexObject}));
    EXPECT_EQ(objects.value(kLegacyObject), QStringLiteral(R"({"version":1,"legacyCount":0,"snapshots":[]})"));
    EXPECT_TRUE(objects.value(kIndexObject).contains(QStringLiteral(R"("legacyCount":0)")));

    // Drops the reads made by the removal, leaving only those of the listing below.
    reads.clear();
    EXPECT_EQ(listedSlots(), QStringList{kAccountSlot});
    EXPECT_EQ(reads, QStringList{kIndexObject}) << "the rewritten index lets readers skip the archive";
}

TEST_F(SnapshotFolderFixture, AMissingLegacySlotIsForgottenButTheAccountStays)
{
    objects.insert(kIndexObject, QStringLiteral(R"({"legacyCount":1,"snapshots":[%1,%2]})")
                                     .arg(entry(kAccountSlot, 1), entry(QStringLiteral("mac-a"), 2)));
    // Even when its object is missing, the account's entry is kept, and the call ends without a
    // write.
    awaitTask(store.forgetMissingSlot(kAccountSlot));
    EXPECT_TRUE(writes.isEmpty());
    awaitTask(store.forgetMissingSlot(QStringLiteral("mac-a")));
    EXPECT_EQ(listedSlots(), QStringList{kAccountSlot});
}

TEST(RemoteBackupStore, TheAccountSlotCannotBeDeletedAndObjectsLiveInTheUsersFolder)
{
    EXPECT_THROW(guardDeletableSlot(kAccountSlot), ArgumentError);
    EXPECT_NO_THROW(guardDeletableSlot(QStringLiteral("mac-a")));
    EXPECT_EQ(objectPath(QStringLiteral("U"), QStringLiteral("account")), QStringLiteral("users/U/snapshots/account"));
}
