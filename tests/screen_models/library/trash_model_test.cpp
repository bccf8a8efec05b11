/*
 * Checks the trash screen's texts and decisions as plain functions: the age and remaining days of
 * an item, the search by name, and whether an item may be purged. Songs and setlists share one
 * variant type, so a list can mix both.
 */
#include "screen_models/library/trash_model.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kTrashNow = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

TrashedItem trashedSong(const QString &title, const QString &artist)
{
    return TrashedSong{
        Song({.id = title, .bandId = "b", .details = {.title = title, .artist = artist}, .updatedAt = kTrashNow, .deleted = true})};
}

TrashedItem trashedSetlist(const QString &name)
{
    return TrashedSetlist{Setlist({.id = name, .bandId = "b", .name = name, .updatedAt = kTrashNow, .deleted = true})};
}

} // namespace

TEST(TrashModel, SubtitleCountsWholeUtcDaysAgainstTheRetention)
{
    struct Case {
        QDateTime deletedAt;
        int retention;
        QString subtitle;
    };
    // Age counts full days of 24 hours, not calendar dates: 23 hours ago was March 9 but still
    // reads "today". What is left is retention minus age, 90 - 3 = 87, and from 0 down it reads
    // "gone soon". A deletion time in the future counts as age 0.
    const std::vector<Case> cases{
        {kTrashNow.addDays(-3), 90, "3d ago - 87d left"},
        {kTrashNow.addSecs(-23 * 3600), 90, "today - 90d left"},
        {kTrashNow, 365, "today - 365d left"},
        {kTrashNow.addDays(-89), 90, "89d ago - 1d left"},
        {kTrashNow.addDays(-90), 90, "90d ago - gone soon"},
        {kTrashNow.addDays(-95), 90, "95d ago - gone soon"},
        {kTrashNow.addDays(2), 90, "today - 90d left"}, // a clock ahead of ours
    };
    for (const Case &c : cases)
        EXPECT_EQ(trashItemSubtitle(c.deletedAt, kTrashNow, c.retention), c.subtitle) << c.subtitle.toStdString();
}

TEST(TrashModel, TheQueryFindsTitlesAndNamesOnly)
{
    // The second song has "Intro" only as its artist, so it must not be found.
    const std::vector<TrashedItem> items{trashedSong("Intro", "Someone"), trashedSong("Outro", "Intro"), trashedSetlist("Intro Set")};
    QStringList found;
    for (const TrashedItem &item : trashVisibleItems(items, "intro"))
        found << trashItemName(item);
    EXPECT_EQ(found, (QStringList{"Intro", "Intro Set"}));
    EXPECT_EQ(trashVisibleItems(items, "").size(), 3u);
}

TEST(TrashModel, APendingDeletionInACloudBandIsNotPurged)
{
    // Either of the first two arguments being false is enough to allow the purge. Only when both
    // are true does the third choose between the two refusals, each with its own message.
    EXPECT_EQ(trashPurgeGate(false, true, false), TrashPurgeGate::purge);
    EXPECT_EQ(trashPurgeGate(true, false, false), TrashPurgeGate::purge);
    EXPECT_EQ(trashPurgeGate(true, true, true), TrashPurgeGate::stillSyncing);
    EXPECT_EQ(trashPurgeGate(true, true, false), TrashPurgeGate::signInToFinish);
    EXPECT_EQ(trashPurgeRefusedMessage(TrashPurgeGate::stillSyncing, "X"), "Still syncing \"X\" - try again shortly");
    EXPECT_EQ(trashPurgeRefusedMessage(TrashPurgeGate::signInToFinish, "X"), "Sign in to finish deleting \"X\" from your band");
}
