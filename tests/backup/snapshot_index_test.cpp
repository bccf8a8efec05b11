/*
 * Checks the index as a plain value: its JSON form, its tolerant decoding, and the operations that
 * return a changed copy. Entries keep their order, and any slot other than the account counts as
 * legacy. The legacy count is optional because an absent count and a declared zero mean different
 * things to a reader deciding whether to fetch the archive.
 */
#include "backup/snapshot_index.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// Counts that are not set here keep their default of 0, as the encoded text below expects.
DeviceSnapshotSummary summaryOf(const QString &slot, qint64 millis, int songs = 0)
{
    DeviceSnapshotSummary summary;
    summary.slotId = slot;
    summary.deviceId = slot + QStringLiteral("-device");
    summary.deviceName = QStringLiteral("Gig laptop");
    summary.backedUpAt = QDateTime::fromMSecsSinceEpoch(millis, Qt::UTC);
    summary.library.bandNames = {QStringLiteral("The Tour Band")};
    summary.library.songCount = songs;
    return summary;
}

QStringList slotsOf(const SnapshotIndex &index)
{
    QStringList slotNames;
    for (const DeviceSnapshotSummary &summary : index.snapshots())
        slotNames << summary.slotId;
    return slotNames;
}

} // namespace

TEST(SnapshotIndex, EncodesInTheFileFormatAndReadsItBack)
{
    // No count is given, yet the text says 1: encoding counts the entries other than the account,
    // here just "mac-1".
    const SnapshotIndex index({summaryOf(QStringLiteral("mac-1"), 1'700'000'000'123, 3), summaryOf(kAccountSlot, 1'700'000'500'000, 12)},
                              std::nullopt);
    EXPECT_EQ(index.encode(),
              QStringLiteral(R"({"version":1,"legacyCount":1,"snapshots":[)"
                             R"({"slotId":"mac-1","deviceId":"mac-1-device","deviceName":"Gig laptop","backedUpAt":1700000000123,)"
                             R"("bandNames":["The Tour Band"],"songCount":3,"setlistCount":0,"noteCount":0,"pdfChartCount":0,"songArtCount":0},)"
                             R"({"slotId":"account","deviceId":"account-device","deviceName":"Gig laptop","backedUpAt":1700000500000,)"
                             R"("bandNames":["The Tour Band"],"songCount":12,"setlistCount":0,"noteCount":0,"pdfChartCount":0,"songArtCount":0}]})"));
    const SnapshotIndex read = SnapshotIndex::decode(index.encode());
    EXPECT_EQ(read.snapshots(), index.snapshots());
    EXPECT_EQ(read.legacyCount(), 1);
}

TEST(SnapshotIndex, DecodingTakesWhatItCanAndSkipsTheRest)
{
    // Of five entries two survive. The first lacks a slotId and takes its device id instead. The
    // empty device id, the fractional time 5.5 and the bare string each cost the whole entry. In
    // "s4" the wrongly typed fields cost only themselves: name 7 becomes "d4", the band 1 is
    // dropped and the song count "9" becomes 0.
    const SnapshotIndex read = SnapshotIndex::decode(QStringLiteral(R"({"legacyCount":"two","snapshots":[
        {"deviceId":"d1","backedUpAt":5},
        {"deviceId":"","backedUpAt":5},
        {"deviceId":"d3","backedUpAt":5.5},
        {"slotId":"s4","deviceId":"d4","deviceName":7,"backedUpAt":6,"bandNames":["A",1,"B"],"songCount":"9","noteCount":2},
        "not an entry"]})"));
    ASSERT_EQ(slotsOf(read), (QStringList{QStringLiteral("d1"), QStringLiteral("s4")}));
    EXPECT_EQ(read.snapshots().at(0).deviceName, QStringLiteral("d1")) << "the device id stands in for a missing name";
    EXPECT_EQ(read.snapshots().at(1).deviceName, QStringLiteral("d4"));
    EXPECT_EQ(read.snapshots().at(1).library.bandNames, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(read.snapshots().at(1).library.songCount, 0);
    EXPECT_EQ(read.snapshots().at(1).library.noteCount, 2);
    // The text "two" is read as no count and not as 0, so the archive would still be consulted.
    EXPECT_EQ(read.legacyCount(), std::nullopt);

    for (const char *notAnIndex : {"", "{", "[1,2]", R"({"snapshots":{}})", R"("index")"})
        EXPECT_TRUE(SnapshotIndex::decode(QString::fromLatin1(notAnIndex)).snapshots().empty()) << notAnIndex;
    // This time is a whole number but too large for a date. It throws instead of being skipped
    // like 5.5, so code that decodes an index has to expect an exception.
    EXPECT_THROW(SnapshotIndex::decode(QStringLiteral(R"({"snapshots":[{"deviceId":"d","backedUpAt":9223372036854775807}]})")),
                 std::exception);
}

TEST(SnapshotIndex, UpsertMergeAndRemoveKeepTheirOrder)
{
    const SnapshotIndex index({summaryOf(kAccountSlot, 1), summaryOf(QStringLiteral("a"), 2)}, 1);
    const SnapshotIndex upserted = index.upsert(summaryOf(kAccountSlot, 3));
    EXPECT_EQ(slotsOf(upserted), (QStringList{QStringLiteral("a"), kAccountSlot}));
    // The count of 1 is dropped on a change, since it described the old list; encoding works out a
    // new one.
    EXPECT_EQ(upserted.legacyCount(), std::nullopt);

    const SnapshotIndex archive({summaryOf(QStringLiteral("b"), 4), summaryOf(QStringLiteral("a"), 99)}, std::nullopt);
    // The index's entries come first in their own order, then the archive's slots that it lacks.
    // "a" is in both and keeps time 2, not 99, so only "b" is added.
    const SnapshotIndex merged = index.mergedWith(archive);
    EXPECT_EQ(slotsOf(merged), (QStringList{kAccountSlot, QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(merged.snapshots().at(1).backedUpAt.toMSecsSinceEpoch(), 2) << "the index wins over the archive";
    // The merged value carries over the index's declared count, even though it now holds two
    // legacy entries.
    EXPECT_EQ(merged.legacyCount(), 1);

    EXPECT_EQ(slotsOf(merged.remove(QStringLiteral("a"))), (QStringList{kAccountSlot, QStringLiteral("b")}));
    EXPECT_EQ(slotsOf(merged.legacyOnly()), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(SnapshotIndex, OnlyADeclaredZeroWithoutLegacyEntriesLetsAReaderSkipTheArchive)
{
    EXPECT_TRUE(SnapshotIndex({summaryOf(kAccountSlot, 1)}, 0).declaresNoLegacy());
    EXPECT_FALSE(SnapshotIndex({summaryOf(kAccountSlot, 1)}, std::nullopt).declaresNoLegacy());
    // An entry that is present outweighs the declared zero, so a contradictory index still leads
    // to the archive being read.
    EXPECT_FALSE(SnapshotIndex({summaryOf(QStringLiteral("a"), 1)}, 0).declaresNoLegacy());
    // An empty index has no declared count, so a missing index file doesn't hide the archive.
    EXPECT_FALSE(SnapshotIndex().declaresNoLegacy());
}
