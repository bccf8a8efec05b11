/*
 * Drives the band screen through its window and reads the outcome from the widgets, the command
 * list and the calls that flows records. A test puts bands, members and the active band into
 * device and remote, calls open(), and then acts by key, click, row tap or resize. Band and member
 * data reach the screen some turns after they are stored, so settleUntil waits for a visible sign
 * of them before anything that depends on them is read. Time comes from device.clock, which moves
 * when a test advances it, so tap intervals are exact.
 */
#include "band_screen_fixture.h"

#include "screens/band/band_detail_pane.h"
#include "screens/band/band_invite_section.h"
#include "screens/band/band_list_pane.h"
#include "screens/band/band_qr_view.h"
#include "screens/band/band_rows.h"
#include "screens/library/tiles/art_list_row.h"
#include "shell/keyboard/app_shortcut_registry.h"
#include "shell/keyboard/key_caps_label.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/lists/keyboard_list_navigator.h"
#include "shell/menu/command.h"
#include "shell/root/app_top_bar.h"
#include "shell/widgets/elided_label.h"
#include "shell/widgets/section_card.h"
#include "support/gate.h"
#include "support/started_task.h"
#include "support/widget_grab.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QTest>

namespace {

// The sign-in, the cloud band and the member entry must all carry this one uid, or the screen
// would not see the signed-in person as a member of the band.
const QString kScreenUid = QStringLiteral("uid-me");

// Keeps the entries that have neither an activator nor an intent, so they explain a key in the
// help without acting on it. The labels stay in registry order, and the callers compare that order
// too.
QStringList helpKeysOf(AppShortcutRegistry &registry)
{
    QStringList keys;
    for (const ShortcutEntry &entry : registry.forScreen(QStringLiteral("Rodo Dad")))
        if (entry.activators.empty() && !entry.intent)
            keys << entry.keysLabel;
    return keys;
}

// The result points into the vector passed in, so that vector must outlive it; a temporary would
// leave it dangling. An id that is not in the list gives nullptr, so a caller that dereferences at
// once relies on the id being there.
const Command *commandOf(const std::vector<Command> &commands, const QString &id)
{
    for (const Command &command : commands)
        if (command.id == id)
            return &command;
    return nullptr;
}

// Searches the whole tree under the section and does not ask for visibility, so a hidden card
// counts as well. The section must not be null, which is why the waits below test inviteSection()
// before they call this.
QStringList sectionTitles(QWidget *section)
{
    QStringList titles;
    for (SectionCard *card : section->findChildren<SectionCard *>())
        titles << card->titleLabel()->text();
    return titles;
}

} // namespace

using BandScreenTest = BandScreenFixture;

// A command without a band has to be off in three places: isEnabled() is false, its label is not
// in the menu, and its key records no call. N is pressed last as the control: it shows that keys
// do reach the screen, so the silence before it means something.
TEST_F(BandScreenTest, WithNoBandsTheBandCommandsAreDisabledOutOfTheMenuAndTheirKeysInert)
{
    open();
    ASSERT_NE(flows, nullptr);
    EXPECT_TRUE(settleUntil([&] { return screen->findChild<QWidget *>(QStringLiteral("bandlessView"))->isVisible(); }));
    QStringList shownKeys;
    for (const KeyCapsLabel *caps : screen->findChild<QWidget *>(QStringLiteral("bandlessView"))->findChildren<KeyCapsLabel *>())
        shownKeys << caps->keysLabel();
    EXPECT_EQ(shownKeys, (QStringList{QStringLiteral("N"), QStringLiteral("J")})) << "the empty view names the new and join commands' keys";
    const std::vector<Command> commands = screen->commands();
    EXPECT_EQ(commands.size(), 18u) << "19 with the settings command";
    QStringList menu;
    // Menu items are compared by label, so the loop below looks up each command by id first and
    // then searches the menu for that command's label.
    for (const GlobalMenuItem &item : toMenuItems(commands, screen))
        menu << item.label;
    for (const char *id : {"band.invite", "band.copyCode", "band.shareInvite", "band.rotateCode", "band.renameLocal", "band.deleteOrLeave",
                           "band.contextMenu"}) {
        const Command *command = commandOf(commands, QString::fromLatin1(id));
        ASSERT_NE(command, nullptr) << id;
        EXPECT_FALSE(command->isEnabled()) << id;
        EXPECT_FALSE(menu.contains(command->label)) << id;
    }
    EXPECT_TRUE(menu.contains("New band..."));
    // Drops whatever opening the screen recorded, so that the list below holds only what the keys
    // caused.
    flows->calls.clear();
    for (int key : {Qt::Key_I, Qt::Key_C, Qt::Key_S, Qt::Key_R, Qt::Key_E, Qt::Key_Delete})
        press(key);
    EXPECT_TRUE(flows->calls.isEmpty()) << flows->calls.join(", ").toStdString();
    press(Qt::Key_N);
    EXPECT_EQ(flows->calls, QStringList{"newBand"});
}

// With the role Member the device may copy the code and leave the band, but not rotate the code;
// the label of band.deleteOrLeave follows the role as well.
TEST_F(BandScreenTest, TheBandCommandsFollowTheSelectedBand)
{
    device.signIn(kScreenUid);
    cloudBand(QStringLiteral("b1"), QStringLiteral("Cloud"), QStringLiteral("R2WT9B"), MembershipRole::Member, kScreenUid);
    device.activeBand.set(QStringLiteral("b1"));
    open();
    // The role arrives after open() returns. The commands are copied into a vector, labels
    // included, so they are read only once the role is known.
    ASSERT_TRUE(settleUntil([&] { return screen->isMemberDevice(); }));
    const std::vector<Command> commands = screen->commands();
    EXPECT_EQ(commandOf(commands, "band.deleteOrLeave")->label, "Leave this band...");
    EXPECT_FALSE(commandOf(commands, "band.rotateCode")->isEnabled()) << "a member device";
    EXPECT_TRUE(commandOf(commands, "band.copyCode")->isEnabled());
    EXPECT_FALSE(commandOf(commands, "band.renameLocal")->isEnabled());
    flows->calls.clear();
    // The keys need a focused widget inside the screen to start from.
    screen->listPane()->list()->setFocus();
    // R goes first, then C. The exact list with the one copy call shows both that R did nothing
    // and that the keys were being received.
    press(Qt::Key_R);
    press(Qt::Key_C);
    EXPECT_EQ(flows->calls, QStringList{"copyCode:b1"}) << "R is inert on a member device";
}

// Traces the double-tap limit on the test clock. Taps at 0 and 301 ms only select, while a third
// tap 300 ms after the second switches. So the limit includes 300, and a tap that came too late
// counts as the first of a new pair.
TEST_F(BandScreenTest, ASecondTapWithin300msSwitchesAndOneTapSwitchesWhenNarrow)
{
    device.band(QStringLiteral("Alpha"), QStringLiteral("LOCAL1"), QStringLiteral("a"));
    device.band(QStringLiteral("Beta"), QStringLiteral("LOCAL1"), QStringLiteral("b"));
    open();
    ASSERT_TRUE(screen->isWide());
    screen->onRowTap(1);
    device.clock.advance(std::chrono::milliseconds(301));
    screen->onRowTap(1);
    EXPECT_TRUE(flows->callsOf("switchTo").isEmpty()) << "301 ms only selects";
    EXPECT_EQ(screen->selectedBand()->id(), "b");
    device.clock.advance(std::chrono::milliseconds(300));
    screen->onRowTap(1);
    EXPECT_EQ(flows->callsOf("switchTo"), QStringList{"switchTo:b"}) << "300 ms switches";

    // At 800 wide the layout is narrow, where a single tap switches at once. The calls are not
    // cleared in between, so the expected list still begins with the earlier switch to b.
    resizeTo(800);
    ASSERT_FALSE(screen->isWide());
    screen->onRowTap(0);
    EXPECT_EQ(flows->callsOf("switchTo"), (QStringList{"switchTo:b", "switchTo:a"}));
    screen->listPane()->list()->setFocus();
    settle();
    // A tap is taken by switching here, so the Right key is what opens the detail. In the narrow
    // layout the detail replaces the list instead of standing beside it.
    press(Qt::Key_Right);
    EXPECT_TRUE(screen->narrowDetailOpen());
    EXPECT_TRUE(screen->detailPane()->isVisible());
    EXPECT_FALSE(screen->listPane()->isVisible());
}

// Beta's row starts at index 0 and moves to index 1 when Alpha arrives and sorts before it. A row
// that still answered with the index it was built with would now select Alpha.
TEST_F(BandScreenTest, ARowKeptWhenABandArrivesSelectsItsOwnBand)
{
    device.band(QStringLiteral("Beta"), QStringLiteral("LOCAL1"), QStringLiteral("b"));
    device.band(QStringLiteral("Gamma"), QStringLiteral("LOCAL1"), QStringLiteral("g"));
    open();
    device.band(QStringLiteral("Alpha"), QStringLiteral("LOCAL1"), QStringLiteral("a"));
    ASSERT_TRUE(settleUntil([&] { return screen->bands().size() == 3; }));
    // Makes sure that the order really shifted, since without the shift the click would prove
    // nothing.
    ASSERT_EQ(screen->bands().at(1).id(), "b");
    auto *beta = screen->listPane()->list()->itemWidget(1)->findChild<ArtListRow *>();
    ASSERT_NE(beta, nullptr);
    // Clicks the row widget itself instead of calling onRowTap(1), because the index the row
    // reports is what is being tested.
    QTest::mouseClick(beta, Qt::LeftButton, {}, beta->rect().center());
    settle();
    ASSERT_TRUE(screen->selectedBand().has_value());
    EXPECT_EQ(screen->selectedBand()->id(), "b");
}

// 899 is narrow and 1000 is wide. Right and "Left or Esc" open and close the narrow detail, so
// their help rows go away once both panes are side by side.
TEST_F(BandScreenTest, HelpRowsFollowTheLayoutAndWideningClosesTheNarrowDetail)
{
    device.band(QStringLiteral("Alpha"), QStringLiteral("LOCAL1"), QStringLiteral("a"));
    open(QSize(899, 700));
    settle();
    EXPECT_FALSE(screen->isWide());
    EXPECT_EQ(helpKeysOf(registry), (QStringList{"Up / Down", "Right", "Enter", "Left or Esc"}));
    screen->openNarrowDetail();
    settle();
    // With the detail open the bar takes the name of the selected band; the one band is selected
    // without a tap.
    EXPECT_EQ(screen->topBar()->findChild<QLabel *>(QStringLiteral("appTopBarTitle"))->text(), "Alpha");
    press(Qt::Key_Left);
    EXPECT_FALSE(screen->narrowDetailOpen()) << "Left closes the detail";
    screen->openNarrowDetail();
    settle();
    // Widens while the detail is open, so the screen has to close it and also find a new place for
    // the focus.
    resizeTo(1000);
    EXPECT_TRUE(screen->isWide());
    EXPECT_FALSE(screen->narrowDetailOpen());
    // The focus may sit on the list or on a widget inside it; either way the arrow keys go on
    // working after the change.
    EXPECT_TRUE(screen->listPane()->list()->hasFocus() || screen->listPane()->list()->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(helpKeysOf(registry), (QStringList{"Up / Down", "Enter"}));
}

// The bands are often read before the screen first shows. Shown then in a small window, the
// screen narrows while Qt is still showing its children one by one, and shows its bar; a later
// refresh that keeps the layout keeps that bar.
TEST_F(BandScreenTest, ShownNarrowAfterItsBandsArrivedItKeepsItsBar)
{
    device.band(QStringLiteral("Alpha"), QStringLiteral("LOCAL1"), QStringLiteral("a"));
    // The size is set before the screen exists, so that its very first layout is the narrow one.
    root.resize(800, 600);
    // Built by hand instead of through open(), because the bands have to arrive before pushPage
    // shows the screen.
    screen = new BandScreen(services(), std::nullopt);
    ASSERT_TRUE(settleUntil([this] { return !screen->bands().empty(); }));
    pushPage(screen);
    settle();
    ASSERT_FALSE(screen->isWide());
    // A QPointer turns null when its bar is deleted. If the refresh replaced the bar, the
    // comparison below would then fail, even if the new bar were placed at the old one's address.
    const QPointer<AppTopBar> bar = screen->topBar();
    EXPECT_TRUE(bar->isVisible());

    device.band(QStringLiteral("Beta"), QStringLiteral("LOCAL1"), QStringLiteral("b"));
    ASSERT_TRUE(settleUntil([this] { return screen->bands().size() == 2; }));
    EXPECT_EQ(screen->topBar(), bar.data()) << "a refresh in the same layout builds no new bar";
}

// The exact list of one entry checks both the code and that the join did not run twice.
TEST_F(BandScreenTest, OpenedWithAJoinCodeTheJoinRunsOnceAfterTheFirstFrame)
{
    open(QSize(1200, 800), QStringLiteral("R2WT9B"));
    settle();
    EXPECT_EQ(flows->callsOf("joinFromLink"), QStringList{"joinFromLink:R2WT9B"});
    // Takes the first screen down in the middle of the test, so that a second one can open without
    // a code. That one must record no join, so the code belongs to a single opening and is not
    // remembered.
    ShellFixture::TearDown();
    open();
    settle();
    EXPECT_TRUE(flows->callsOf("joinFromLink").isEmpty());
}

// A QLabel left on its default format guesses from the text whether it is rich text, so a band
// name with tags in it would be rendered as markup. Each label that shows such a name has to be
// set to plain text.
TEST_F(BandScreenTest, NamesFromOtherPeopleArePlainText)
{
    device.band(QStringLiteral("<img src=x><b>Ska</b>"), QStringLiteral("LOCAL1"), QStringLiteral("a"));
    // Makes the band the active one, so that its name stands in the detail header as well as in
    // the list.
    device.activeBand.set(QStringLiteral("a"));
    open();
    // The header's name is drawn as the text it is: an elided label knows no rich text.
    const ElidedLabel *name = screen->detailPane()->nameLabel();
    EXPECT_EQ(name->text(), "<img src=x><b>Ska</b>");
    // Goes through the labels of the whole screen, so that a new label showing a band name falls
    // under the rule without being listed here.
    for (QLabel *label : screen->findChildren<QLabel *>())
        if (label->text().contains("<img")) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
        }
}

// The invite section grows with the band: a leader alone gets the invite and the member list, and
// Activity joins them with the second member.
TEST_F(BandScreenTest, AManagerSeesTheInviteMembersAndActivityOfASyncedBand)
{
    device.signIn(kScreenUid);
    cloudBand(QStringLiteral("b1"), QStringLiteral("Cloud"), QStringLiteral("R2WT9B"), MembershipRole::Leader, kScreenUid);
    device.activeBand.set(QStringLiteral("b1"));
    remote.putMember(QStringLiteral("b1"), BandMemberInfo({.uid = kScreenUid, .displayName = "Me", .role = "leader"}));
    open();
    // Asks the pane again at each use, so that no check holds on to a section from before a
    // refresh.
    const auto invite = [this] { return screen->detailPane()->inviteSection(); };
    // The null test has to come first, since sectionTitles() searches the section it is given.
    ASSERT_TRUE(settleUntil([&] { return invite() != nullptr && sectionTitles(invite()).contains("MEMBERS (1)"); }));
    EXPECT_EQ(invite()->findChild<BandQrView *>()->link(), "https://stagequire.example/join/R2WT9B");
    EXPECT_NE(invite()->rotateButton(), nullptr);
    EXPECT_EQ(sectionTitles(invite()), (QStringList{"INVITE", "MEMBERS (1)"})) << "one member: no Activity";

    // Added while the screen is open, so the section must follow the remote by itself. Of the two
    // members only Ana gets a toggle, hence one toggle for two rows.
    remote.putMember(QStringLiteral("b1"), BandMemberInfo({.uid = "uid-ana", .displayName = "Ana", .role = "member"}));
    ASSERT_TRUE(settleUntil([&] { return sectionTitles(invite()).contains("MEMBERS (2)"); }));
    EXPECT_EQ(sectionTitles(invite()), (QStringList{"INVITE", "MEMBERS (2)", "ACTIVITY"}));
    EXPECT_EQ(invite()->findChildren<QWidget *>(QStringLiteral("contributorToggle")).size(), 1) << "not on the leader";
}

// A changed member has to be written into the widgets that are already there. The test keeps the
// widget pointers from before the rename and expects the same ones, in the same order, afterwards.
TEST_F(BandScreenTest, ARenamedMemberIsShownInTheRowsAndLinesAlreadyOnScreen)
{
    device.signIn(kScreenUid);
    cloudBand(QStringLiteral("b1"), QStringLiteral("Cloud"), QStringLiteral("R2WT9B"), MembershipRole::Leader, kScreenUid);
    device.activeBand.set(QStringLiteral("b1"));
    remote.putMember(QStringLiteral("b1"), BandMemberInfo({.uid = kScreenUid, .displayName = "Me", .role = "leader"}));
    remote.putMember(QStringLiteral("b1"), BandMemberInfo({.uid = "uid-ana", .displayName = "Ana", .role = "member"}));
    // The song names uid-ana as its last editor, and this yields the line "Ana updated the chart
    // for Slow Burn". It stores the uid and not the name, so a rename can change the line later.
    awaitTask(device.repositories.songs().create(
        {.bandId = "b1", .updatedBy = "uid-ana", .details = {.title = "Slow Burn", .chordproBody = "[C]burn"}}));
    open();
    const auto invite = [this] { return screen->detailPane()->inviteSection(); };
    // Takes the labels that sit directly in a widget of the given name, and only the visible ones,
    // because a row that is reused may keep labels it has hidden.
    const auto labelsOf = [&](const QString &name) {
        QStringList texts;
        for (QLabel *label : invite()->findChildren<QLabel *>())
            if (label->parentWidget()->objectName() == name && label->isVisible())
                texts << label->text();
        return texts;
    };
    ASSERT_TRUE(settleUntil([&] { return invite() != nullptr && labelsOf("activityLine").contains("Ana updated the chart for Slow Burn"); }));
    // Fetched only after the activity line is up, when both the rows and the lines have been
    // built.
    const QList<QWidget *> rows = invite()->findChildren<QWidget *>(QStringLiteral("memberRow"));
    const QList<QWidget *> lines = invite()->findChildren<QWidget *>(QStringLiteral("activityLine"));

    // The same uid with a new name and role changes Ana's entry and adds no third member. The name
    // is now equal to the leader's, which brings out the extra labels that tell the two apart.
    remote.putMember(QStringLiteral("b1"), BandMemberInfo({.uid = "uid-ana", .displayName = "Me", .role = "contributor"}));
    ASSERT_TRUE(settleUntil([&] { return labelsOf("activityLine").contains("Me updated the chart for Slow Burn"); }));
    EXPECT_EQ(invite()->findChildren<QWidget *>(QStringLiteral("memberRow")), rows) << "the rows are set again, not built again";
    EXPECT_EQ(invite()->findChildren<QWidget *>(QStringLiteral("activityLine")), lines);
    QStringList told;
    // Hidden labels are skipped, so the two that are counted are those of the two rows that now
    // both read "Me".
    for (QLabel *label : invite()->findChildren<QLabel *>(QStringLiteral("memberDisambiguator")))
        if (label->isVisible())
            told << label->text();
    EXPECT_EQ(told.size(), 2) << "the names now repeat";
    EXPECT_EQ(invite()->findChildren<QWidget *>(QStringLiteral("contributorToggle")).size(), 1);
}

// The controls that manage a band are not built at all for a member: rotateButton() is null, and
// findChildren, which would also return hidden widgets, comes back empty.
TEST_F(BandScreenTest, AMemberDeviceHasNoRotateToggleOrRemove)
{
    device.signIn(kScreenUid);
    cloudBand(QStringLiteral("b1"), QStringLiteral("Cloud"), QStringLiteral("R2WT9B"), MembershipRole::Member, kScreenUid);
    device.activeBand.set(QStringLiteral("b1"));
    remote.putMember(QStringLiteral("b1"), BandMemberInfo({.uid = "uid-lead", .displayName = "Lead", .role = "leader"}));
    remote.putMember(QStringLiteral("b1"), BandMemberInfo({.uid = kScreenUid, .displayName = "Me", .role = "member"}));
    open();
    // The checks below expect things to be absent and would pass on a section that is not filled
    // yet, so both members must be listed first.
    ASSERT_TRUE(settleUntil([&] {
        return screen->detailPane()->inviteSection() != nullptr && sectionTitles(screen->detailPane()->inviteSection()).contains("MEMBERS (2)");
    }));
    BandInviteSection *invite = screen->detailPane()->inviteSection();
    EXPECT_EQ(invite->rotateButton(), nullptr);
    EXPECT_TRUE(invite->findChildren<QWidget *>(QStringLiteral("contributorToggle")).isEmpty());
    EXPECT_TRUE(invite->findChildren<QWidget *>(QStringLiteral("removeMemberButton")).isEmpty());
}

// Saves four pictures: wide with a cloud band, wide with a local band, then the narrow detail and
// the narrow list. The checks in between make sure that each picture shows the state its name
// promises.
TEST_F(BandScreenTest, GrabsOfTheWideAndNarrowScreen)
{
    useBackstageTheme();
    device.signIn(kScreenUid);
    nightShift(kScreenUid);
    device.band(QStringLiteral("Garage Trio"), QStringLiteral("LOCAL1"), QStringLiteral("l1"));
    device.band(QStringLiteral("Wedding Covers"), QStringLiteral("LOCAL1"), QStringLiteral("l2"));
    device.song(QStringLiteral("b1"), QStringLiteral("Slow Burn"));
    // Counted back from the test clock and not from the real date, so the member has been in the
    // band for the same 40 days on each run.
    const QDateTime joined = QDateTime::fromMSecsSinceEpoch(device.clock.nowUtcMillis(), Qt::UTC).addDays(-40);
    // Two members share the name Sam but not the uid, and only the first has a join date, so the
    // picture shows how equal names are told apart with and without one.
    remote.putMember(QStringLiteral("b1"), BandMemberInfo({.uid = "uid-sam1", .displayName = "Sam", .role = "member", .joinedAt = joined}));
    remote.putMember(QStringLiteral("b1"), BandMemberInfo({.uid = "uid-sam2x", .displayName = "Sam", .role = "member"}));
    open(QSize(1280, 860));
    ASSERT_TRUE(settleUntil([&] {
        return screen->detailPane()->inviteSection() != nullptr &&
               screen->detailPane()->inviteSection()->findChild<QWidget *>(QStringLiteral("activityLine")) != nullptr;
    }));
    EXPECT_EQ(screen->listPane()->width(), BandScreen::kListPaneWidthPx);
    ASSERT_NE(screen->detailPane()->inviteSection(), nullptr);
    EXPECT_TRUE(screen->detailPane()->inviteSection()->findChild<BandQrView *>()->isVisible());
    saveWidgetGrab(root, QStringLiteral("band_screen_wide_cloud"));

    // Row 0 is the cloud band and row 1 the first local one. In the wide layout a single tap only
    // selects, so the active band stays as it is.
    screen->onRowTap(1);
    settle();
    EXPECT_EQ(screen->detailPane()->nameLabel()->text(), "Garage Trio");
    saveWidgetGrab(root, QStringLiteral("band_screen_wide_local"));

    // The tap comes before the resize on purpose: once the screen is narrow, the same tap would
    // switch bands instead of selecting.
    screen->onRowTap(0);
    resizeTo(600);
    screen->openNarrowDetail();
    ASSERT_TRUE(settleUntil([&] {
        return screen->detailPane()->inviteSection() != nullptr &&
               sectionTitles(screen->detailPane()->inviteSection()).contains("MEMBERS (4)");
    }));
    EXPECT_FALSE(screen->listPane()->isVisible());
    // The section has to fit the narrow window; a wider one would be cut off in the picture.
    EXPECT_LE(screen->detailPane()->inviteSection()->width(), 600);
    saveWidgetGrab(root, QStringLiteral("band_screen_narrow_detail"));
    screen->closeNarrowDetail();
    settle();
    saveWidgetGrab(root, QStringLiteral("band_screen_narrow_list"));
}

// Follows the list through three states: one active band alone, an active band with another beside
// it, and an active id that matches no band.
TEST_F(BandScreenTest, TheListPinsTheCurrentBandAndNamesItsSections)
{
    device.band(QStringLiteral("solo"), QStringLiteral("LOCAL1"), QStringLiteral("s"));
    device.activeBand.set(QStringLiteral("s"));
    open();
    EXPECT_EQ(screen->listPane()->title()->accessibleName(), "Current band");
    EXPECT_EQ(screen->listPane()->list()->config().itemCount, 3) << "the band and the two action rows";
    EXPECT_EQ(screen->findChild<QWidget *>(QStringLiteral("otherBandsHeading")), nullptr) << "one band: no Other bands";

    // "Another" would come before "solo" by name, so the check on the front of the list can only
    // hold if the active band is pinned there.
    device.band(QStringLiteral("Another"), QStringLiteral("LOCAL1"), QStringLiteral("a"));
    // The band list arrives through the library's watch, later under load.
    EXPECT_TRUE(settleUntil([&] { return screen->findChild<QWidget *>(QStringLiteral("otherBandsHeading")) != nullptr; }));
    EXPECT_EQ(screen->bands().front().id(), "s") << "the active band first, whatever its name";

    // No band has this id, so nothing is pinned: the heading changes to "Your bands" and "Another"
    // moves to the front.
    device.activeBand.set(QStringLiteral("gone"));
    EXPECT_TRUE(settleUntil([&] { return screen->listPane()->title()->accessibleName() == "Your bands"; }));
    EXPECT_EQ(screen->bands().front().id(), "a");
}

// A running task blocks starting or joining a band, but not switching to one that exists.
TEST_F(BandScreenTest, WhileBusyTheActionRowsAreDisabledButEnterOnABandStillAsks)
{
    device.band(QStringLiteral("Alpha"), QStringLiteral("LOCAL1"), QStringLiteral("a"));
    open();
    // Keeps the runner busy for as long as the test needs. The task captures a copy, yet
    // gate.release() on this one lets it go on, so copies of a gate share their state.
    Gate gate;
    StartedTask<bool> running(screen->runner().run([gate]() -> Task<> { co_await gate; }, QStringLiteral("Create band failed")));
    settle();
    auto *start = screen->findChild<BandHubActionRow *>(QStringLiteral("startNewBandRow"));
    ASSERT_NE(start, nullptr);
    EXPECT_FALSE(start->isEnabled());
    for (const auto &[name, keys] : {std::pair{"startNewBandRow", "N"}, std::pair{"joinWithCodeRow", "J"}}) {
        auto *row = screen->findChild<BandHubActionRow *>(QString::fromLatin1(name));
        ASSERT_NE(row, nullptr) << name;
        EXPECT_EQ(row->findChild<ShortcutTooltip *>()->keysLabel(), QString::fromLatin1(keys)) << name;
    }
    KeyboardListNavigator *list = screen->listPane()->list();
    list->setFocus();
    // With one band, row 0 is the band and row 1 the first action row. Enter is tried on the
    // disabled row first and then on the band.
    list->select(1);
    settle();
    press(Qt::Key_Return);
    EXPECT_TRUE(flows->callsOf("newBand").isEmpty());
    list->select(0);
    settle();
    press(Qt::Key_Return);
    EXPECT_EQ(flows->callsOf("switchTo"), QStringList{"switchTo:a"});
    gate.release();
    settle();
    // Looked up again by name instead of through the earlier pointer, in case the row was built
    // anew when the task ended.
    EXPECT_TRUE(screen->findChild<BandHubActionRow *>(QStringLiteral("startNewBandRow"))->isEnabled());
}

// The signed-in person is only a member in both bands, which is when the nudge is offered.
// Dismissing it must last beyond this screen, so the test also looks at the stored setting and at
// a second screen.
TEST_F(BandScreenTest, TheNudgeShowsForAMemberOfBandsOthersManageUntilDismissed)
{
    device.signIn(kScreenUid, true);
    cloudBand(QStringLiteral("b1"), QStringLiteral("Covers"), QStringLiteral("AAAAAA"), MembershipRole::Member, kScreenUid);
    cloudBand(QStringLiteral("b2"), QStringLiteral("Jazz"), QStringLiteral("BBBBBB"), MembershipRole::Member, kScreenUid);
    device.activeBand.set(QStringLiteral("b1"));
    open();
    ASSERT_TRUE(settleUntil([&] { return screen->nudgeShown(); }));
    auto *nudge = screen->findChild<StartOtherBandNudgeRow *>();
    EXPECT_TRUE(nudge->isVisible());
    static_cast<QAbstractButton *>(nudge->dismissButton())->click();
    settle();
    EXPECT_FALSE(screen->nudgeShown());
    // The click hides the nudge first and the setting is written by a task, so the stored value is
    // polled. The second screen must not open before it is there.
    EXPECT_TRUE(settleUntil([&] { return awaitTask(device.repositories.settings().getBool("start_other_band_nudge_dismissed")) == true; }));

    ShellFixture::TearDown();
    open();
    settle();
    // An absence gives nothing to wait for, so these rounds use a condition that already holds,
    // and the nudge is checked once after them.
    for (int step = 0; step < 20; ++step)
        settleUntil([] { return true; });
    EXPECT_FALSE(screen->nudgeShown()) << "a dismissed nudge never returns";
}
