/*
 * Tests values that the settings store keeps as JSON or number text: string sets, purge receipts
 * with their time stamps, and the cutoff for cloud trash. Unreadable text is taken as an absent
 * value rather than as an error, and the next addition to a set or to the receipts replaces it
 * with well-formed JSON. The fake repository counts its writes, which lets the tests show when an
 * operation leaves the stored text alone.
 */
#include "data/repository/settings_string_set.h"
#include "data/repository/trash_retention.h"
#include "fakes/fake_settings_repository.h"
#include "fakes/virtual_clock.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

TEST(SettingsStringSet, MalformedValuesReadEmptyAndAreRewrittenCleanly)
{
    struct Case {
        QString stored;
        QStringList set;
    };
    // The last row keeps strings only, drops the repeated a and holds the order of first
    // appearance.
    const Case cases[] = {
        {"", {}},
        {"true", {}},
        {"{\"a\":1}", {}},
        {"[", {}},
        {"[\"a\",2,\"a\",null,\"b\"]", {"a", "b"}},
    };
    for (const Case &c : cases) {
        FakeSettingsRepository settings;
        settings.values.insert("k", c.stored);
        EXPECT_EQ(awaitTask(readSettingsStringSet(settings, "k")), c.set) << c.stored.toStdString();
        // True means that the value was added, even when the old text was unreadable.
        EXPECT_TRUE(awaitTask(addToSettingsStringSet(settings, "k", "z")));
        QStringList expected = c.set;
        expected << "z";
        EXPECT_EQ(awaitTask(readSettingsStringSet(settings, "k")), expected);
    }
    FakeSettingsRepository settings;
    settings.values.insert("k", "{}");
    awaitTask(addToSettingsStringSet(settings, "k", "uid-1"));
    EXPECT_EQ(settings.values.value("k"), "[\"uid-1\"]");
}

TEST(SettingsStringSet, AddingAPresentValueWritesNothing)
{
    FakeSettingsRepository settings;
    EXPECT_TRUE(awaitTask(addToSettingsStringSet(settings, "k", "a")));
    EXPECT_TRUE(awaitTask(addToSettingsStringSet(settings, "k", "b")));
    const int writes = settings.writes;
    EXPECT_FALSE(awaitTask(addToSettingsStringSet(settings, "k", "a")));
    EXPECT_EQ(settings.writes, writes);
    EXPECT_EQ(settings.values.value("k"), "[\"a\",\"b\"]");
}

struct PurgeReceiptsTest : ::testing::Test {
    static constexpr qint64 kDay = 24 * 60 * 60 * 1000;
    // Not a whole second, so a stamp cut to seconds would fail the comparisons.
    VirtualClock clock{1'700'000'000'123};
    FakeSettingsRepository settings;

    QString stored() const { return settings.values.value("sync.purged.b1"); }
    QDateTime at(qint64 millis) const { return QDateTime::fromMSecsSinceEpoch(millis, QTimeZone::utc()); }
};

TEST_F(PurgeReceiptsTest, RecordKeepsPlacesAndStampsNow)
{
    const qint64 first = clock.nowUtcMillis();
    awaitTask(recordPurgeReceipts(settings, clock, "b1", {"s1", "s2"}));
    EXPECT_EQ(stored(), QString("{\"s1\":%1,\"s2\":%1}").arg(first));
    clock.advance(std::chrono::milliseconds(5000));
    awaitTask(recordPurgeReceipts(settings, clock, "b1", {"s3", "s1"}));
    // s1 is stamped again but stays in first place, and s3 goes to the end although it was passed
    // first.
    EXPECT_EQ(stored(), QString("{\"s1\":%2,\"s2\":%1,\"s3\":%2}").arg(first).arg(first + 5000));

    // The lower bound is inclusive: s1 and s3 are stamped exactly at it, while s2 is 5000 ms
    // older.
    EXPECT_EQ(awaitTask(readPurgeReceipts(settings, "b1", at(first + 5000))), (QSet<QString>{"s1", "s3"}));
    EXPECT_EQ(awaitTask(readPurgeReceipts(settings, "b1", at(first))), (QSet<QString>{"s1", "s2", "s3"}));
    EXPECT_TRUE(awaitTask(readPurgeReceipts(settings, "other", at(0))).isEmpty());
}

TEST_F(PurgeReceiptsTest, PruneDropsExpiredReceiptsAndOtherwiseLeavesTheTextAlone)
{
    const qint64 now = clock.nowUtcMillis();
    // One receipt is a day past the 365-day horizon, one a day within it. The .7 makes the kept
    // number fractional, and the rewrite drops the fraction.
    const QString text = QString("{\"old\":%1,\"t\":\"x\",\"new\":%2.7}").arg(now - 366 * kDay).arg(now - 364 * kDay);
    settings.values.insert("sync.purged.b1", text);
    EXPECT_EQ(awaitTask(readPurgeReceipts(settings, "b1", cloudTrashHorizon(clock))), (QSet<QString>{"new"}));

    awaitTask(prunePurgeReceipts(settings, clock, "b1"));
    EXPECT_EQ(stored(), QString("{\"new\":%1}").arg(now - 364 * kDay)) << "the text member goes with the write";

    const int writes = settings.writes;
    awaitTask(prunePurgeReceipts(settings, clock, "b1"));
    EXPECT_EQ(settings.writes, writes) << "nothing expired: nothing written";
}

TEST_F(PurgeReceiptsTest, UnreadableValuesCountAsNoReceipts)
{
    settings.values.insert("sync.purged.b1", "[1,2]");
    EXPECT_TRUE(awaitTask(readPurgeReceipts(settings, "b1", at(0))).isEmpty());
    awaitTask(prunePurgeReceipts(settings, clock, "b1"));
    // With nothing expired, pruning leaves even unreadable text in place; the next record replaces
    // it.
    EXPECT_EQ(stored(), "[1,2]");
    awaitTask(recordPurgeReceipts(settings, clock, "b1", {"s1"}));
    EXPECT_EQ(stored(), QString("{\"s1\":%1}").arg(clock.nowUtcMillis()));
}

TEST_F(PurgeReceiptsTest, HorizonAndMigrationCutoff)
{
    EXPECT_EQ(cloudTrashHorizon(clock).toMSecsSinceEpoch(), clock.nowUtcMillis() - 365 * kDay);
    // Zero, a negative number and plain text all count as no cutoff.
    for (const char *stored : {"0", "-5", "soon"}) {
        settings.values.insert("sync.cloud_trash_cutoff", stored);
        EXPECT_EQ(awaitTask(cloudTrashMigrationCutoff(settings)), std::nullopt) << stored;
    }
    settings.values.remove("sync.cloud_trash_cutoff");
    EXPECT_EQ(awaitTask(cloudTrashMigrationCutoff(settings)), std::nullopt);
    settings.values.insert("sync.cloud_trash_cutoff", "1650000000000");
    EXPECT_EQ(awaitTask(cloudTrashMigrationCutoff(settings)), at(1650000000000));
}

} // namespace
