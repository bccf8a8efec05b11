/*
 * Checks how the hub's facts become the view that the screen draws: which page, which detail
 * flags, and which panes are visible. Most tests start from one healthy cloud band and change a
 * few facts, so a failing row points to the fact that caused it. The expected values are compared
 * as whole structs where possible; a flag not named in a row must then keep its default. The
 * layout can also be computed by itself, and both ways have to agree.
 */
#include "screen_models/band/band_hub_view.h"

#include <gtest/gtest.h>

namespace {

// The id is also used as the active band id, and the name as the title of the narrow detail.
const Band kCloudBand(Band::Fields{.id = "c", .name = "The Cloud Band", .bandCode = "ABC123"});

// A selected cloud band that is the active one, on a wide body, with nothing running.
BandHubFacts currentCloudBand()
{
    return BandHubFacts{.bandsLoaded = true, .selected = kCloudBand, .activeBandId = kCloudBand.id(), .rights = BandRights{.cloud = true}};
}

} // namespace

TEST(BandHubView, ShowsTheSpinnerUntilTheBandsArriveThenTheEmptyStateOrTheHub)
{
    // With no facts set the bands have not arrived, so an empty hub is not mistaken for a user
    // without bands.
    EXPECT_EQ(bandHubView({}).page, BandHubPage::loading);
    // Loaded but with no band selected, which is how the view sees an empty list.
    EXPECT_EQ(bandHubView({.bandsLoaded = true}).page, BandHubPage::bandless);
    EXPECT_EQ(bandHubView(currentCloudBand()).page, BandHubPage::hub);
}

TEST(BandHubView, SyncStatusAndSyncNowBelongToTheCurrentCloudBandOnly)
{
    struct Case {
        const char *name;
        std::optional<QString> active;
        // The inputs of the row; the line below holds what the view must make of them.
        bool cloud, handler, paused, holds;
        bool current, status, syncNow, held;
    };
    // The rules build on each other. A band is current if it is the active one, its status shows
    // if it is also a cloud band, and sync-now then needs either a handler or a paused cloud.
    // Paused is enough without a handler, as the second row shows. The last three rows turn
    // everything on to prove that handler, pause and held errors count for nothing once the band
    // is local or not the active one.
    const Case cases[] = {
        {"current cloud band with a sync-now target", "c", true, true, false, true, true, true, true, true},
        {"current cloud band, cloud paused", "c", true, false, true, false, true, true, true, false},
        {"current cloud band, nothing takes sync-now", "c", true, false, false, false, true, true, false, false},
        {"current local band", "c", false, true, true, true, true, false, false, false},
        {"another band is active", "other", true, true, true, true, false, false, false, false},
        {"no band is active", std::nullopt, true, true, true, true, false, false, false, false},
    };
    for (const Case &c : cases) {
        // Built anew for each case, so no fact is carried over from the row before.
        BandHubFacts facts = currentCloudBand();
        facts.activeBandId = c.active;
        facts.rights.cloud = c.cloud;
        facts.syncNowHandler = c.handler;
        facts.cloudPaused = c.paused;
        facts.holdsSyncErrors = c.holds;
        const BandHubView view = bandHubView(facts);
        EXPECT_EQ(view.detail.current, c.current) << c.name;
        EXPECT_EQ(view.showsSyncStatus, c.status) << c.name;
        EXPECT_EQ(view.detail.syncNowAvailable, c.syncNow) << c.name;
        EXPECT_EQ(view.detail.holdSyncErrors, c.held) << c.name;
    }
}

TEST(BandHubView, DetailFollowsTheRightsFlagsAndMergeState)
{
    struct Case {
        const char *name;
        BandHubFacts facts;
        BandDetailFlags detail;
    };
    const Band local(Band::Fields{.id = "l", .name = "Garage", .bandCode = "LOCAL1"});
    // Merging needs a mergeable band and a writable cloud band; if only the second is lacking, the
    // view says so through mergeNeedsEditAccess, and with nothing to merge neither flag is set.
    // The access-lost display comes from the flags and not from the rights: the unsynced row has
    // membershipLost in its rights, which blocks renaming, yet expects no accessLost. A running
    // sign-in and a running action both count as busy, and neither takes the rename right away.
    const Case cases[] = {
        {"local band that may merge",
         {.selected = local, .rights = {.localOnly = true}, .mergeable = true, .hasWritableCloudBands = true},
         {.localOnly = true, .canRename = true, .canMerge = true}},
        {"local band without a writable cloud band",
         {.selected = local, .rights = {.localOnly = true}, .mergeable = true},
         {.localOnly = true, .canRename = true, .mergeNeedsEditAccess = true}},
        {"writable cloud bands, but nothing to merge",
         {.selected = local, .rights = {.localOnly = true}, .hasWritableCloudBands = true},
         {.localOnly = true, .canRename = true}},
        {"member device, access lost, last sync failed",
         {.selected = kCloudBand,
          .rights = {.cloud = true, .memberDevice = true, .membershipLost = true},
          .flags = {.accessLost = true, .lastSyncFailed = true},
          .pendingContributor = true},
         {.memberDevice = true, .accessLost = true, .lastSyncFailed = true, .pendingContributor = true}},
        {"unsynced band below the minimum version",
         {.selected = kCloudBand, .rights = {.cloud = true, .membershipLost = true}, .flags = {.unsynced = true}, .belowMinimumVersion = true},
         {.unsynced = true, .belowMinimumVersion = true}},
        {"a sign-in runs", {.selected = kCloudBand, .signingIn = true, .rights = {.cloud = true}}, {.busy = true, .canRename = true}},
        {"an action runs", {.selected = kCloudBand, .busy = true, .rights = {.cloud = true}}, {.busy = true, .canRename = true}},
    };
    // These facts leave bandsLoaded unset, so the detail is filled in whatever the page is.
    for (const Case &c : cases)
        EXPECT_EQ(bandHubView(c.facts).detail, c.detail) << c.name;
}

TEST(BandHubView, TheNudgeStartsABandOnlyWhileNothingRuns)
{
    BandHubFacts facts = currentCloudBand();
    EXPECT_TRUE(bandHubView(facts).nudgeStarts);
    facts.signingIn = true;
    // Differs from the busy flag of the detail, which a sign-in does set. Here only a running
    // action counts.
    EXPECT_TRUE(bandHubView(facts).nudgeStarts) << "a sign-in alone keeps the nudge";
    facts.busy = true;
    EXPECT_FALSE(bandHubView(facts).nudgeStarts);
}

TEST(BandHubView, TheNarrowDetailTakesTheListsPlaceUnderTheBandsName)
{
    struct Case {
        const char *name;
        bool wide, detailOpen, nudge, signInNews;
        BandHubLayout layout;
    };
    // Expected layouts name only what differs from the default, which is the wide layout without a
    // nudge. An open detail has no effect while wide. When narrow, it hides the list and the
    // nudge, even if the nudge is wanted, and takes the band's name as title. The strip goes too,
    // unless it has sign-in news to tell.
    const Case cases[] = {
        {"wide", true, false, true, false, {.nudgeShown = true, .title = "Rodo Dad"}},
        {"wide with a detail left open", true, true, true, false, {.nudgeShown = true, .title = "Rodo Dad"}},
        {"narrow list", false, false, true, false,
         {.listFixedWidth = false, .paneDividerShown = false, .detailShown = false, .nudgeShown = true, .title = "Rodo Dad"}},
        {"narrow detail", false, true, true, false,
         {.detailOnly = true, .listShown = false, .stripShown = false, .listFixedWidth = false, .paneDividerShown = false, .title = "The Cloud Band"}},
        {"narrow detail while the strip tells of a sign-in", false, true, true, true,
         {.detailOnly = true, .listShown = false, .listFixedWidth = false, .paneDividerShown = false, .title = "The Cloud Band"}},
        {"wide without the nudge", true, false, false, false, {.title = "Rodo Dad"}},
        {"wide while the strip tells of a sign-in", true, false, false, true, {.title = "Rodo Dad"}},
    };
    for (const Case &c : cases) {
        // Tested directly first, then through the full view below, so that a fact passed on to the
        // wrong parameter would show up as a difference between the two.
        EXPECT_EQ(bandHubLayout(c.wide, c.detailOpen, c.nudge, c.signInNews, kCloudBand), c.layout) << c.name;
        BandHubFacts facts = currentCloudBand();
        facts.wide = c.wide;
        facts.narrowDetailOpen = c.detailOpen;
        facts.nudgeShown = c.nudge;
        facts.signInNews = c.signInNews;
        EXPECT_EQ(bandHubView(facts).layout, c.layout) << c.name;
    }
    // The detail is open and narrow, but without a band the title falls back to the general one.
    EXPECT_EQ(bandHubLayout(false, true, false, false, std::nullopt).title, "Rodo Dad") << "no band, no band name";
}
