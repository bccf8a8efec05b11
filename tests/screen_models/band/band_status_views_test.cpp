/*
 * Checks the texts, icons and cards that tell the user how a band's sync stands. Several facts can
 * be true at once, so the tables mostly pin down which of them wins. The sync row is tried with
 * errors held back and shown, and with and without a retry action.
 */
#include "screen_models/band/band_status_views.h"

#include <QDateTime>
#include <gtest/gtest.h>

TEST(BandStatusViews, SyncStatusRowLabelsHoldsAndRetry)
{
    // The second argument of the view holds errors back, the third says whether a retry action
    // exists.
    SyncStatus idle;
    EXPECT_EQ(syncStatusRowView(idle, false, true).label, "Up to date");
    // Built in local time and stored as UTC, so the label is right only if it converts back; this
    // works in whatever zone the test runs.
    idle.lastSyncedAt = QDateTime(QDate(2026, 3, 12), QTime(21, 7)).toUTC();
    EXPECT_EQ(syncStatusRowView(idle, false, true).label, QStringLiteral("Up to date \u00B7 synced 21:07"));
    // Hours and minutes keep their leading zero.
    idle.lastSyncedAt = QDateTime(QDate(2026, 3, 12), QTime(9, 5)).toUTC();
    EXPECT_EQ(syncStatusRowView(idle, false, true).label, QStringLiteral("Up to date \u00B7 synced 09:05"));
    EXPECT_FALSE(syncStatusRowView(idle, false, true).showsRetry);

    SyncStatus error{.phase = SyncPhase::error};
    // A held error looks like a sync in progress in label and tooltip, and offers no retry, even
    // though an action is given.
    const SyncStatusRowView held = syncStatusRowView(error, true, true);
    EXPECT_EQ(held.label, "Syncing...");
    EXPECT_EQ(held.tooltip, "Sync in progress");
    EXPECT_FALSE(held.showsRetry);
    const SyncStatusRowView shown = syncStatusRowView(error, false, true);
    EXPECT_EQ(shown.label, "Sync error");
    EXPECT_TRUE(shown.errorColor);
    // No message was set, so the general text is used; a message of its own replaces it further
    // down.
    EXPECT_EQ(shown.tooltip, kSyncUnfinishedMessage);
    EXPECT_TRUE(shown.showsRetry);
    EXPECT_FALSE(syncStatusRowView(error, false, false).showsRetry) << "no retry action given";
    error.message = QStringLiteral("Some changes weren't accepted.");
    EXPECT_EQ(syncStatusRowView(error, false, true).tooltip, "Some changes weren't accepted.");

    const SyncStatus paused{.phase = SyncPhase::paused};
    EXPECT_EQ(syncStatusRowView(paused, true, true).label, "Cloud paused") << "only errors are held";
    EXPECT_TRUE(syncStatusRowView(paused, false, true).showsRetry);
    EXPECT_EQ(syncStatusRowView(SyncStatus{.phase = SyncPhase::offline}, false, true).label,
              "Offline - will sync when you're back online");
}

TEST(BandStatusViews, BandRowSubtitleAndGlyphTakeTheFirstThatApplies)
{
    struct Case {
        const char *name;
        BandRowFacts facts;
        QString subtitle;
        BandRowGlyph glyph;
    };
    // Lost access comes before unsynced, and unsynced before a failed sync. A failed sync changes
    // only the icon, while the subtitle keeps the role. "Current" is added in the narrow layout
    // only.
    const Case cases[] = {
        {"lost and unsynced", {.cloud = true, .unsynced = true, .accessLost = true}, "Access didn't carry over", BandRowGlyph::personOff},
        {"unsynced", {.cloud = true, .unsynced = true, .lastSyncFailed = true}, "No longer synced - kept on this device",
         BandRowGlyph::cloudOffOutline},
        {"sync failed", {.cloud = true, .lastSyncFailed = true, .roleBadge = "Member"}, "Member", BandRowGlyph::cloudOffError},
        {"cloud", {.cloud = true, .roleBadge = "Manager"}, "Manager", BandRowGlyph::cloudDone},
        {"local", {}, "On this device only", BandRowGlyph::smartphone},
        {"current, narrow", {.current = true, .narrow = true}, QStringLiteral("Current \u00B7 On this device only"), BandRowGlyph::smartphone},
        {"current, wide", {.current = true}, "On this device only", BandRowGlyph::smartphone},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(bandRowSubtitle(c.facts), c.subtitle) << c.name;
        EXPECT_EQ(bandRowGlyph(c.facts), c.glyph) << c.name;
    }
    // The tooltip puts in the band's name and follows the same order of facts as the icon.
    EXPECT_EQ(bandRowGlyphTooltip({.accessLost = true}, "Ska"), "Your access to Ska didn't carry over. Enter the band code to rejoin.");
}

TEST(BandStatusViews, DetailStatusLineAndCard)
{
    struct Case {
        const char *name;
        BandDetailFacts facts;
        BandStatusLine line;
        BandDetailCard card;
    };
    // Line and card are chosen independently. A cloud band below the minimum version reports the
    // needed update before its lost access, yet still gets the rejoin card. A band that is not in
    // the cloud ignores the minimum version and keeps the invite-and-sync card, even when its line
    // says unsynced. A failed sync has its own line only if no sync status is at hand; otherwise
    // the status row takes its place.
    const Case cases[] = {
        {"local band below the minimum", {.belowMinimumVersion = true}, BandStatusLine::localOnly, BandDetailCard::inviteAndSync},
        {"local band flagged unsynced", {.unsynced = true}, BandStatusLine::unsynced, BandDetailCard::inviteAndSync},
        {"cloud band below the minimum", {.cloud = true, .belowMinimumVersion = true, .accessLost = true}, BandStatusLine::updateNeeded,
         BandDetailCard::rejoin},
        {"access lost", {.cloud = true, .accessLost = true}, BandStatusLine::accessLost, BandDetailCard::rejoin},
        {"unsynced", {.cloud = true, .unsynced = true}, BandStatusLine::unsynced, BandDetailCard::rejoin},
        {"current, sync failed", {.cloud = true, .hasSyncStatus = true, .lastSyncFailed = true}, BandStatusLine::syncStatusRow,
         BandDetailCard::invite},
        {"not current, sync failed", {.cloud = true, .lastSyncFailed = true}, BandStatusLine::lastSyncFailed, BandDetailCard::invite},
        {"cloud", {.cloud = true}, BandStatusLine::cloud, BandDetailCard::invite},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(bandStatusLine(c.facts), c.line) << c.name;
        EXPECT_EQ(bandDetailCard(c.facts), c.card) << c.name;
    }
    // The hint to switch fits because this line is chosen for a band without a sync status row,
    // and so without a retry there.
    EXPECT_EQ(bandStatusLineText(BandStatusLine::lastSyncFailed, "Ska"), "Sync error - switch to this band to retry");
}
