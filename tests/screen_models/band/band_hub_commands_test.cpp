/*
 * Checks which hub commands are enabled for a given set of facts, and the labels, help rows and
 * tap handling around them. The command functions are pure: facts go in, a bool or a text comes
 * out, so the tables can try one combination per row. The tap tracker is the exception, because it
 * remembers the previous tap and its answer depends on the order of calls.
 */
#include "screen_models/band/band_hub_commands.h"

#include <gtest/gtest.h>

TEST(BandHubCommands, WithNoBandTheSevenBandCommandsAreDisabled)
{
    // Being signed in is not enough for the first group below: with no band selected there is
    // nothing for those commands to act on. The second group works without a selection.
    const BandCommandFacts none{.signedIn = true};
    for (BandCommand command : {BandCommand::invite, BandCommand::copyCode, BandCommand::shareInvite, BandCommand::rotateCode,
                                BandCommand::renameLocal, BandCommand::deleteOrLeave, BandCommand::contextMenu})
        EXPECT_FALSE(bandCommandEnabled(command, none)) << static_cast<int>(command);
    for (BandCommand command : {BandCommand::newBand, BandCommand::join, BandCommand::backup, BandCommand::restore, BandCommand::settings})
        EXPECT_TRUE(bandCommandEnabled(command, none)) << static_cast<int>(command);
}

TEST(BandHubCommands, BandCommandsFollowTheSelectedBandsRights)
{
    // Fields left out keep their defaults. A manager is therefore a cloud band with neither the
    // member nor the lost flag, and each flag added takes rights away.
    const BandRights local{.localOnly = true};
    const BandRights manager{.cloud = true};
    const BandRights member{.cloud = true, .memberDevice = true};
    const BandRights lost{.cloud = true, .membershipLost = true};
    struct Case {
        BandCommand command;
        bool local, manager, member, lost;
    };
    // Invite stays enabled even for a local band and a lost one, while copying or sharing the code
    // needs a cloud band whose membership still stands. Rotating the code is left to the manager
    // alone, and renaming to the manager or the owner of a local band.
    const Case cases[] = {
        {BandCommand::renameLocal, true, true, false, false}, {BandCommand::invite, true, true, true, true},
        {BandCommand::copyCode, false, true, true, false},    {BandCommand::shareInvite, false, true, true, false},
        {BandCommand::rotateCode, false, true, false, false}, {BandCommand::deleteOrLeave, true, true, true, true},
        {BandCommand::contextMenu, true, true, true, true},
    };
    for (const Case &c : cases) {
        const int id = static_cast<int>(c.command);
        // The facts carry no sign-in here, so these commands depend on the rights of the band and
        // not on the account.
        EXPECT_EQ(bandCommandEnabled(c.command, {.selected = local}), c.local) << id;
        EXPECT_EQ(bandCommandEnabled(c.command, {.selected = manager}), c.manager) << id;
        EXPECT_EQ(bandCommandEnabled(c.command, {.selected = member}), c.member) << id;
        EXPECT_EQ(bandCommandEnabled(c.command, {.selected = lost}), c.lost) << id;
    }
    EXPECT_EQ(deleteOrLeaveLabel({.selected = member}), "Leave this band...");
    EXPECT_EQ(deleteOrLeaveLabel({.selected = manager}), "Delete this band...");
    // The member flag alone does not turn the label into "Leave": this band is not a cloud band,
    // so it is deleted from the device.
    EXPECT_EQ(deleteOrLeaveLabel({.selected = BandRights{.localOnly = true, .memberDevice = true}}), "Delete this band...");
}

TEST(BandHubCommands, AccountCommandsFollowWhoIsSignedIn)
{
    struct Case {
        const char *name;
        BandCommandFacts facts;
        // signedInOnly covers two commands, email preferences and sign-out, which share the same
        // rule and are also open to guests.
        bool signIn, email, upgrade, signedInOnly, cloudBackup;
    };
    // A guest counts as signed in, which rules out plain sign-in but keeps the email sign-in and
    // the upgrade. Cloud backup needs both a full account and the backup service.
    const Case cases[] = {
        {"signed out", {.cloudBackupService = true}, true, true, false, false, false},
        {"guest", {.signedIn = true, .guest = true, .cloudBackupService = true}, false, true, true, true, false},
        {"account", {.signedIn = true, .cloudBackupService = true}, false, false, false, true, true},
        {"account without backups", {.signedIn = true}, false, false, false, true, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(bandCommandEnabled(BandCommand::signIn, c.facts), c.signIn) << c.name;
        EXPECT_EQ(bandCommandEnabled(BandCommand::signInEmail, c.facts), c.email) << c.name;
        // Expected to be off in every row, whatever the account state.
        EXPECT_FALSE(bandCommandEnabled(BandCommand::signInApple, c.facts)) << c.name;
        EXPECT_EQ(bandCommandEnabled(BandCommand::upgrade, c.facts), c.upgrade) << c.name;
        EXPECT_EQ(bandCommandEnabled(BandCommand::emailPreferences, c.facts), c.signedInOnly) << c.name;
        EXPECT_EQ(bandCommandEnabled(BandCommand::signOut, c.facts), c.signedInOnly) << c.name;
        EXPECT_EQ(bandCommandEnabled(BandCommand::cloudBackup, c.facts), c.cloudBackup) << c.name;
    }
}

TEST(BandHubCommands, HelpRowsFollowTheLayoutAt900)
{
    // The border itself belongs to the wide layout.
    EXPECT_FALSE(isWideBandHub(899.9));
    EXPECT_TRUE(isWideBandHub(900));
    EXPECT_EQ(bandHubHelpRows(false).size(), 4u);
    EXPECT_EQ(bandHubHelpRows(false)[1].first, "Right");
    EXPECT_EQ(bandHubHelpRows(false)[3].second, "Close the details, back to your bands");
    // ASSERT and not EXPECT, because the next line indexes into the rows.
    ASSERT_EQ(bandHubHelpRows(true).size(), 2u);
    EXPECT_EQ(bandHubHelpRows(true)[0].second, "Pick a band (the panel shows it)");
}

TEST(BandHubCommands, ASecondTapWithin300msSwitchesInTheWideLayout)
{
    struct Case {
        const char *name;
        int secondRow;
        // Time between the two taps in microseconds, so 300'000 is the 300 ms limit, which still
        // counts.
        qint64 gapMicros;
        bool wide;
        bool switches;
    };
    const Case cases[] = {
        {"300 ms", 0, 300'000, true, true},    {"301 ms", 0, 301'000, true, false}, {"other row", 1, 100'000, true, false},
        {"narrow", 1, 5'000'000, false, true},
    };
    for (const Case &c : cases) {
        // A new tracker for each case, as a tap left over from the case before could pair with the
        // first one here.
        BandRowTaps taps;
        // In the narrow layout a single tap switches; in the wide one the first tap never does.
        EXPECT_EQ(taps.tap(0, 1'000'000, c.wide), !c.wide) << c.name;
        EXPECT_EQ(taps.tap(c.secondRow, 1'000'000 + c.gapMicros, c.wide), c.switches) << c.name;
    }
    BandRowTaps narrowThenWide;
    narrowThenWide.tap(0, 0, false);
    // Same row and only 100 ms apart, which would switch if the first tap had been made in the
    // wide layout.
    EXPECT_FALSE(narrowThenWide.tap(0, 100'000, true)) << "a narrow tap is forgotten";
}
