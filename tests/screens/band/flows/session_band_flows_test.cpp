/*
 * Runs the band screen's flows from the key press or call that starts them to their visible
 * result: creating, joining, inviting, switching, merging and removing bands, signing in, and
 * library backup. A test first prepares the device, the account and the join service, then calls
 * open(), starts a flow and polls with settleUntil() until a dialog, message or stored value
 * appears. Dialogs are searched in the top route and messages in the root's message bar. The list
 * of requests shows whether a flow reached the service at all. Loops over several cases close the
 * screen and sign out by hand between them, because the fixture's state carries over.
 */
#include "screens/band/flows/session_band_flows.h"

#include "backup/backup_library.h"
#include "band/join_api_exception.h"
#include "screen_models/band/flows/band_flow_texts.h"
#include "screens/band/band_detail_pane.h"
#include "screens/band/band_invite_section.h"
#include "screens/band/band_list_pane.h"
#include "screens/band/band_screen_fixture.h"
#include "screens/band/flows/account_menus.h"
#include "screens/band/flows/account_strip.h"
#include "screens/band/flows/band_prompt_dialog.h"
#include "screens/band/flows/merge_sheet.h"
#include "screens/signin/email_code_card.h"
#include "screens/signin/email_code_dialog.h"
#include "shell/lists/keyboard_list_navigator.h"
#include "shell/widgets/elided_label.h"
#include "support/widget_grab.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>

namespace {

using namespace std::chrono_literals;

// The account id shared by the sign-ins, the cloud bands' memberships and the question
// pauseCloud() puts to the guard.
const QString kUid = QStringLiteral("user");

// The Rodo Dad with the session's own flows over the loopback join service, the roster world in
// memory and file dialogs that answer what the test prepared.
class SessionBandFlowsTest : public BandScreenFixture {
protected:
    // No screen is opened here, so each test can still prepare bands, account and settings before
    // its own open().
    void SetUp() override
    {
        BandScreenFixture::SetUp();
        sessionFlows = true;
    }

    // Dereferences the screen, so it may be called only after open().
    BandFlows &run() { return screen->flows(); }
    // Gives null both when no route is open and when the top route holds no such widget. That lets
    // the tests poll it while a dialog is still on its way in or out.
    template<typename T>
    T *dialogOf()
    {
        return topRoute() != nullptr ? topRoute()->findChild<T *>() : nullptr;
    }
    BandPromptDialog *prompt() { return dialogOf<BandPromptDialog>(); }
    // An empty string means that no route or no title is there. confirmTwice() waits for it to
    // become non-empty, and the test for unreachable cloud bands reads it as "nothing was asked".
    QString titleOfDialog()
    {
        auto *title = topRoute() != nullptr ? topRoute()->findChild<QLabel *>(QStringLiteral("dialogTitle")) : nullptr;
        return title != nullptr ? title->text() : QString();
    }
    // Needs an open prompt. It returns the label's text even while the label is hidden, so a test
    // that cares whether the error is showing has to check isVisible() as well.
    QString firstError() { return prompt()->findChild<QLabel *>(QStringLiteral("bandPromptFirstError"))->text(); }
    QString message() { return root.messages().currentText(); }
    // What the band service asked the join service, apart from the bootstrap's list of bands.
    QStringList bandRequests()
    {
        // Paths keep the order of the requests and are not merged, so a flow that asked twice
        // gives two entries and fails a comparison with a one-element list.
        QStringList paths;
        for (const FakeHttpRequest &request : joinService.server.requests)
            if (request.path() != QStringLiteral("/v1/me/bands"))
                paths << request.path();
        return paths;
    }
    bool hasBand(const QString &name)
    {
        // Held in a local so that begin() and end() belong to the same vector. Names are compared
        // exactly, including case and blanks.
        const std::vector<Band> bands = device.bands();
        return std::any_of(bands.begin(), bands.end(), [&](const Band &band) { return band.name() == name; });
    }
    // Both steps of a destructive confirmation.
    void confirmTwice()
    {
        // Any title satisfies this wait. A test that cares which question is asked has to check
        // the title before calling this.
        ASSERT_TRUE(settleUntil([this] { return !titleOfDialog().isEmpty(); }));
        press(Qt::Key_Return);
        ASSERT_TRUE(settleUntil([this] { return titleOfDialog() == QStringLiteral("Are you sure?"); }));
        // The second step is confirmed with Y, where the first took Return.
        press(Qt::Key_Y);
    }
    // Lets what is still on its way arrive: the loopback service's answers, the library's thread.
    void settleAWhile()
    {
        // The predicate never becomes true, so the wait always runs to its limit. Tests use it
        // before checking that something did not happen, since an immediate check would pass
        // before a late answer could arrive. The clock moves 1 ms per round so that work waiting
        // on the virtual clock gets its turn too.
        processEventsUntil(
            [this] {
                device.clock.advance(1ms);
                settle();
                return false;
            },
            500);
    }
    // The settings are stored before the guard is asked, and the state is checked at the end. A
    // setup that no longer pauses the cloud then fails here and not as a puzzling message in the
    // test that relies on it.
    void pauseCloud()
    {
        awaitTask(device.repositories.settings().set(QStringLiteral("cloud_guard.tripped_build"), QStringLiteral("42")));
        awaitTask(device.repositories.settings().set(QStringLiteral("cloud_guard.strikes"), QStringLiteral("2")));
        awaitTask(guard.mayRunUnattended(kUid));
        ASSERT_EQ(guard.state(), CloudGuardState::paused);
    }
};

} // namespace

TEST_F(SessionBandFlowsTest, ANewBandNeedsBothNamesAtOnceThenIsCreatedHere)
{
    open();
    press(Qt::Key_N);
    ASSERT_TRUE(settleUntil([this] { return prompt() != nullptr; }));
    // The band name has not been filled in either, so a single submit has to report both fields.
    prompt()->nameField()->clear();
    press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(firstError(), QStringLiteral("Enter a band name"));
    EXPECT_EQ(prompt()->findChild<QLabel *>(QStringLiteral("bandPromptNameError"))->text(), bandFlowTexts::kEnterYourName);

    // hasBand() compares whole names, so finding "Garage" shows that the two blanks on either side
    // were removed.
    prompt()->firstField()->setText(QStringLiteral("  Garage  "));
    prompt()->nameField()->setText(QStringLiteral("Ana"));
    press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(settleUntil([this] { return hasBand(QStringLiteral("Garage")); }));
    EXPECT_TRUE(bandRequests().isEmpty()) << "a new band stays on this device";
    // Polled on its own, because the band may be stored before the screen knows the display name.
    EXPECT_TRUE(settleUntil([this] { return screen->lastDisplayName() == QStringLiteral("Ana"); }))
        << "the next prompt offers the name again";
}

TEST_F(SessionBandFlowsTest, AJoinTakesAPastedLinksCodeRefusesAShortOneUnaskedAndShowsTheServicesRefusal)
{
    device.signIn(kUid);
    joinService.addBand(QStringLiteral("b1"), QStringLiteral("Nomads"), QStringLiteral("R2WT9B"));
    open();
    press(Qt::Key_J);
    ASSERT_TRUE(settleUntil([this] { return prompt() != nullptr; }));
    prompt()->nameField()->setText(QStringLiteral("Ana"));

    // The real code without its last character: five instead of six. It has to be refused in the
    // prompt, which is why no band request may have gone out.
    prompt()->firstField()->setText(QStringLiteral("R2WT9"));
    press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(firstError(), QStringLiteral("The band code is 6 characters"));
    EXPECT_TRUE(bandRequests().isEmpty());

    // Six characters pass the length check, so this code reaches the service, which knows no band
    // with it.
    prompt()->firstField()->setText(QStringLiteral("ZZZZZZ"));
    press(Qt::Key_Return, Qt::ControlModifier);
    // The expected text is built from the same status and error code through the same function as
    // the flow's message, so a change of wording does not break the test.
    const QString refused = bandFlowTexts::joinFailureText(std::make_exception_ptr(JoinApiException(400, QStringLiteral("invalid_code"))));
    // The prompt is checked first because firstError() dereferences it. The refusal must also
    // leave the prompt open for another try.
    ASSERT_TRUE(settleUntil([&] { return prompt() != nullptr && firstError() == refused; }));
    // A key event edits the field as a user would; QLineEdit::setText() emits textChanged but not
    // textEdited.
    QTest::keyClick(prompt()->firstField(), Qt::Key_Backspace);
    EXPECT_FALSE(prompt()->findChild<QLabel *>(QStringLiteral("bandPromptFirstError"))->isVisible()) << "the next keystroke takes it away";

    // The code is the last part of the link and in lower case: "r2wt9b" has to find the band
    // stored under "R2WT9B".
    prompt()->firstField()->setText(QStringLiteral("https://stagequire.example/join/r2wt9b"));
    press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(settleUntil([this] { return device.bandById(QStringLiteral("b1")).has_value(); }));
    EXPECT_EQ(joinService.member(QStringLiteral("b1"), kUid)->displayName, QStringLiteral("Ana"));
    EXPECT_TRUE(settleUntil([this] { return prompt() == nullptr; }));
}

TEST_F(SessionBandFlowsTest, OpenedForALinksCodeTheJoinPromptShowsOnceAfterTheFirstFrameAndJoinsWithIt)
{
    device.signIn(kUid);
    joinService.addBand(QStringLiteral("b1"), QStringLiteral("Nomads"), QStringLiteral("R2WT9B"));
    open(QSize(1200, 800), QStringLiteral("R2WT9B"));
    ASSERT_TRUE(settleUntil([this] { return prompt() != nullptr; }));
    EXPECT_EQ(prompt()->firstField()->text(), QStringLiteral("R2WT9B"));
    saveWidgetGrab(root, QStringLiteral("band_flows_join_prompt_from_link"));
    prompt()->nameField()->setText(QStringLiteral("Ana"));
    press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(settleUntil([this] { return device.bandById(QStringLiteral("b1")).has_value(); }));
    // The whole list is compared, so a second join or any other band request would fail here.
    EXPECT_EQ(bandRequests(), QStringList{QStringLiteral("/v1/join")}) << "one join, with the link's code";
    ASSERT_TRUE(settleUntil([this] { return prompt() == nullptr; }));
    // Gives a second prompt the time to appear; without this wait the check below would pass too
    // early.
    settleAWhile();
    EXPECT_EQ(prompt(), nullptr) << "the prompt ran once";
}

// Both cases must end the same way: the chooser comes first, a single interactive sign-in follows,
// and then the prompt appears with the link's code still in it. The guest case shows that having a
// current user is not enough if that user is anonymous.
TEST_F(SessionBandFlowsTest, ALinksCodeWaitsForARealSignInFirstAlsoForAGuest)
{
    struct Case {
        const char *name;
        bool guest;
    };
    const Case cases[] = {{"signed out", false}, {"a guest", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        joinService.addBand(QStringLiteral("b1"), QStringLiteral("Nomads"), QStringLiteral("R2WT9B"));
        if (c.guest)
            device.signIn(QStringLiteral("guest"), true);
        open(QSize(1200, 800), QStringLiteral("R2WT9B"));
        // Searched from the root and anew on every call, since the menu appears some time after
        // open() and is not part of a route.
        const auto chooser = [this] { return root.findChild<QMenu *>(QStringLiteral("signInChooser")); };
        ASSERT_TRUE(settleUntil([&] { return chooser() != nullptr && chooser()->isVisible(); }));
        EXPECT_EQ(prompt(), nullptr) << "no join before the sign-in";
        QAction *google = chooser()->findChild<QAction *>(QStringLiteral("Sign in with Google"));
        ASSERT_NE(google, nullptr);
        // QMenu triggers its active action on Return, so the entry is made active first.
        chooser()->setActiveAction(google);
        QTest::keyClick(chooser(), Qt::Key_Return);
        ASSERT_TRUE(settleUntil([this] { return prompt() != nullptr; }));
        EXPECT_EQ(prompt()->firstField()->text(), QStringLiteral("R2WT9B"));
        EXPECT_EQ(device.auth.interactiveSignIns, 1) << "one interactive step";
        ASSERT_TRUE(device.auth.currentUser() && !device.auth.currentUser()->isAnonymous());
        press(Qt::Key_Escape);
        // Closes this case's screen so that the next open() starts without it. The account and the
        // sign-in count live in the device and are reset separately, or the second case would
        // start signed in and count 2. GoogleTest calls TearDown() once more after the test body.
        ShellFixture::TearDown();
        device.auth.setUser(std::nullopt);
        device.auth.interactiveSignIns = 0;
    }
}

TEST_F(SessionBandFlowsTest, DeletingALocalBandAsksTwiceAndAsksNoService)
{
    device.signIn(kUid);
    device.band(QStringLiteral("Garage"), QStringLiteral("LOCAL1"), QStringLiteral("g"));
    open();
    // The Delete key acts on the list's band, so the list needs the keyboard focus.
    screen->listPane()->list()->setFocus();
    press(Qt::Key_Delete);
    // Checks which band the question names before confirmTwice(), which would accept any title.
    ASSERT_TRUE(settleUntil([this] { return titleOfDialog() == QStringLiteral("Delete Garage?"); }));
    confirmTwice();
    ASSERT_TRUE(settleUntil([this] { return !hasBand(QStringLiteral("Garage")); }));
    EXPECT_TRUE(bandRequests().isEmpty());
}

TEST_F(SessionBandFlowsTest, RemovingACloudBandWithoutItsServiceChangesNothingAndSaysWhy)
{
    struct Case {
        const char *bandId;
        MembershipRole role;
        bool signedIn;
        bool cloudBackEnd;
        QString shown;
    };
    // Told at once, before anything is asked.
    const Case cases[] = {
        {"b1", MembershipRole::Leader, false, true, bandFlowTexts::kSessionNotVerified},
        {"b2", MembershipRole::Member, true, false, bandFlowTexts::kLeaveUnreachable},
    };
    for (const Case &c : cases) {
        const QString id = QString::fromLatin1(c.bandId);
        SCOPED_TRACE(c.bandId);
        // The last character of the id completes the code: "b1" gives "R2WT91" and "b2" gives
        // "R2WT92", both six characters long and distinct.
        cloudBand(id, QStringLiteral("Nomads ") + id, QStringLiteral("R2WT9") + id.back(), c.role, kUid);
        // The active band is both stored and set in memory, so the two agree when the screen
        // opens. It is set for every case because the earlier case's band stays on the device.
        awaitTask(device.repositories.settings().set(QStringLiteral("activeBandId"), id));
        device.activeBand.set(id);
        if (c.signedIn)
            device.signIn(kUid);
        cloudBackEnd = c.cloudBackEnd;
        open();
        if (c.role == MembershipRole::Member) {
            // The member's role reaches the screen only after a while. Starting the flow earlier
            // could treat the device as a leader's.
            ASSERT_TRUE(settleUntil([this] { return screen->isMemberDevice(); }));
        }
        run().deleteOrLeaveBand(screen, *device.bandById(id));
        // Waiting for the message first gives the checks below their meaning: by then the flow has
        // reported its outcome, so a missing dialog or request is not merely late.
        ASSERT_TRUE(settleUntil([&] { return message() == c.shown; }));
        EXPECT_TRUE(titleOfDialog().isEmpty()) << "nothing asked";
        EXPECT_TRUE(device.bandById(id).has_value());
        EXPECT_TRUE(bandRequests().isEmpty());
        ShellFixture::TearDown();
        device.auth.setUser(std::nullopt);
    }
}

TEST_F(SessionBandFlowsTest, InvitingMyBandOpensWithAnEmptyNameAndAFooterNamingIt)
{
    device.signIn(kUid);
    device.band(QStringLiteral("My Band"), QStringLiteral("LOCAL1"), QStringLiteral("m"));
    open();
    screen->listPane()->list()->setFocus();
    press(Qt::Key_I);
    ASSERT_TRUE(settleUntil([this] { return prompt() != nullptr; }));
    EXPECT_EQ(titleOfDialog(), QStringLiteral("Invite your band"));
    // The name "My Band" is not offered as a starting value; the user has to type a real one,
    // while the footer still says which band is meant.
    EXPECT_TRUE(prompt()->firstField()->text().isEmpty());
    QStringList texts;
    // The footer is found by its text among all the prompt's labels, and the joined texts are
    // printed if it is not there.
    for (QLabel *label : prompt()->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(bandFlowTexts::inviteFooter(QStringLiteral("My Band"), false))) << texts.join(" | ").toStdString();

    prompt()->firstField()->setText(QStringLiteral("Nomads"));
    prompt()->nameField()->setText(QStringLiteral("Ana"));
    press(Qt::Key_Return, Qt::ControlModifier);
    // Looking the band up by its old id "m" shows that it was converted in place: same id, new
    // name, now backed by the server. A copy under another id would leave "m" local.
    ASSERT_TRUE(settleUntil([this] {
        const std::optional<Band> band = device.bandById(QStringLiteral("m"));
        return band && band->name() == QStringLiteral("Nomads") && isServerBacked(*band);
    })) << "the same band, in the cloud under its own id";
    EXPECT_EQ(bandRequests(), QStringList{QStringLiteral("/v1/bands")});
}

TEST_F(SessionBandFlowsTest, AMemberBecomesAContributorAndTheirNameShowsAsWritten)
{
    device.signIn(kUid);
    cloudBand(QStringLiteral("b1"), QStringLiteral("Nomads"), QStringLiteral("R2WT9B"), MembershipRole::Leader, kUid);
    device.activeBand.set(QStringLiteral("b1"));
    remote.putMember(QStringLiteral("b1"), BandMemberInfo({.uid = kUid, .displayName = "Me", .role = "leader"}));
    // The markup is deliberate. A label that detects rich text would show a bold "Ana" and swallow
    // the tags, which is why the message bar's text format is checked below.
    const BandMemberInfo ana({.uid = "uid-ana", .displayName = "<b>Ana</b>", .role = "member"});
    remote.putMember(QStringLiteral("b1"), ana);
    open();
    // The member store appears only some time after the screen opens, so the role change waits for
    // it.
    ASSERT_TRUE(settleUntil([this] { return screen->memberStore() != nullptr; }));
    run().toggleContributor(*device.bandById(QStringLiteral("b1")), ana);
    const QString shown = bandFlowTexts::roleChangedMessage(QStringLiteral("<b>Ana</b>"), true);
    ASSERT_TRUE(settleUntil([&] { return message() == shown; }));
    auto *text = root.findChild<QLabel *>(QStringLiteral("messageBarText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
    // The message alone does not prove the change, so the roster itself is polled until Ana's
    // entry counts as a contributor.
    EXPECT_TRUE(settleUntil([this] {
        for (const BandMemberInfo &member : remote.members(QStringLiteral("b1")))
            if (member.uid() == QStringLiteral("uid-ana"))
                return member.isContributor();
        return false;
    }));
}

TEST_F(SessionBandFlowsTest, SwitchingStopsTheAudioOnlyForAnotherBandAndClosesTheScreen)
{
    // Both bands have the same code on purpose or not, but their ids "a" and "b" tell them apart
    // here and in the switch.
    device.band(QStringLiteral("Alpha"), QStringLiteral("LOCAL1"), QStringLiteral("a"));
    device.band(QStringLiteral("Beta"), QStringLiteral("LOCAL1"), QStringLiteral("b"));
    device.activeBand.set(QStringLiteral("a"));
    open();
    run().switchTo(screen, *device.bandById(QStringLiteral("a")));
    // One remaining page means that the band screen has left the stack.
    ASSERT_TRUE(settleUntil([this] { return pages().size() == 1; }));
    EXPECT_EQ(audioStops, 0) << "the active band: the screen only closes";

    open();
    run().switchTo(screen, *device.bandById(QStringLiteral("b")));
    // Both conditions belong to one wait, since closing the screen and changing the active band
    // need not happen in the same step. The stop counter was 0 before, so 1 afterwards means this
    // switch stopped the audio exactly once.
    ASSERT_TRUE(settleUntil([this] { return pages().size() == 1 && device.activeBand.value() == QStringLiteral("b"); }));
    EXPECT_EQ(audioStops, 1);
}

TEST_F(SessionBandFlowsTest, AnEditorThatKeepsOrFailsTheSwitchLeavesTheScreenOpenAndAFailureIsShown)
{
    device.band(QStringLiteral("Alpha"), QStringLiteral("LOCAL1"), QStringLiteral("a"));
    device.band(QStringLiteral("Beta"), QStringLiteral("LOCAL1"), QStringLiteral("b"));
    device.activeBand.set(QStringLiteral("a"));
    bool fails = false;
    // Stands in for an editor with unsaved changes. Returning false refuses the switch. The
    // co_return makes the lambda a coroutine, so the exception goes to its task and reaches the
    // flow when that is awaited. `fails` is captured by reference, so the test can change the
    // behaviour without binding again.
    const UnsavedChangesGuard::Registration editor = menuServices.unsavedChanges.bind([&fails](QWidget *) -> Task<bool> {
        if (fails)
            throw StateError(QStringLiteral("the editor went away"));
        co_return false;
    });
    LogLines log;
    open();
    run().switchTo(screen, *device.bandById(QStringLiteral("b")));
    // A refusal leaves no trace to wait for, so the test lets time pass before checking that no
    // message came.
    settleAWhile();
    EXPECT_TRUE(message().isEmpty()) << "kept by the editor: nothing to say";

    fails = true;
    run().switchTo(screen, *device.bandById(QStringLiteral("b")));
    ASSERT_TRUE(settleUntil([this] { return message() == QStringLiteral("Switch failed: the editor went away"); }));
    EXPECT_TRUE(log.has(QStringLiteral("Rodo Dad flow failed: Switch failed: the editor went away")));
    EXPECT_EQ(pages().top()->widget, screen);
    EXPECT_EQ(audioStops, 0);
    EXPECT_EQ(device.activeBand.value(), QStringLiteral("a"));
    // The bound lambda refers to the local `fails`, so it is removed before that variable goes out
    // of scope.
    menuServices.unsavedChanges.unbind(editor);
}

TEST_F(SessionBandFlowsTest, ReSyncWithTheCloudPausedReconnectsAndElseSyncsOnlyTheActiveBand)
{
    device.signIn(kUid);
    cloudBand(QStringLiteral("b1"), QStringLiteral("Nomads"), QStringLiteral("R2WT9B"), MembershipRole::Leader, kUid);
    cloudBand(QStringLiteral("b2"), QStringLiteral("Other"), QStringLiteral("K9K9K9"), MembershipRole::Leader, kUid);
    device.activeBand.set(QStringLiteral("b1"));
    // Paused before open(), so the screen starts with the guard already in that state.
    pauseCloud();
    open();
    // The inactive band comes first, while the message bar is still empty; after the other call
    // its silence could not be told apart. Neither check settles, so the message for the active
    // band has to be set by the time reSync() returns.
    run().reSync(*device.bandById(QStringLiteral("b2")));
    EXPECT_TRUE(message().isEmpty()) << "not the active band";
    run().reSync(*device.bandById(QStringLiteral("b1")));
    EXPECT_EQ(message(), QStringLiteral("Reconnecting to the cloud..."));
}

TEST_F(SessionBandFlowsTest, DecliningTheMergeSheetKeepsTheOfferAwayForThatBandAndAccountButTheButtonStillOffersIt)
{
    cloudBand(QStringLiteral("b1"), QStringLiteral("Nomads"), QStringLiteral("R2WT9B"), MembershipRole::Leader, kUid);
    const Band garage = device.band(QStringLiteral("Garage"), QStringLiteral("LOCAL1"), QStringLiteral("g"));
    // One song gives the merge something to move; it is the "1 song" in the final message.
    device.song(garage.id(), QStringLiteral("Our Song"));
    // Opened signed out, so that the key press below is a fresh sign-in, the event that brings up
    // the offer.
    open();
    const auto sheetOpen = [this] { return dialogOf<MergeSheetContent>() != nullptr; };
    press(Qt::Key_G);
    ASSERT_TRUE(settleUntil(sheetOpen)) << "a sign-in offers the merge";
    press(Qt::Key_Escape);
    ASSERT_TRUE(settleUntil([&] { return !sheetOpen(); }));

    device.auth.setUser(std::nullopt);
    settle();
    press(Qt::Key_G);
    // Waits for the sign-in flow to end and not just for the user to appear, as the offer could
    // still follow. settleAWhile() then gives it time to show up if the earlier refusal was
    // forgotten.
    ASSERT_TRUE(settleUntil([this] { return device.auth.currentUser().has_value() && !screen->flows().signingIn(); }));
    settleAWhile();
    EXPECT_FALSE(sheetOpen()) << "declined once for this band and account";

    // The refusal silences only the automatic offer: the band must still be listed as mergeable,
    // because the explicit merge below depends on it.
    ASSERT_TRUE(settleUntil([this] { return screen->flows().mergeState().mergeableLocalBandIds.contains(QStringLiteral("g")); }));
    EXPECT_TRUE(screen->flows().mergeState().hasWritableCloudBands);
    run().mergeBand(screen, garage);
    ASSERT_TRUE(settleUntil(sheetOpen));
    // The sheet ignores Y until it has been open for 400 ms on this clock.
    device.clock.advance(400ms);
    press(Qt::Key_Y);
    ASSERT_TRUE(settleUntil([this] { return message() == QStringLiteral("Moved 1 song into Nomads"); }));
}

TEST_F(SessionBandFlowsTest, TheEmailCodeIsSentFromTheDialogEnteredOnTheStripAndResentOnlyAfterSixtySeconds)
{
    device.band(QStringLiteral("Garage"), QStringLiteral("LOCAL1"), QStringLiteral("g"));
    open();
    press(Qt::Key_M, Qt::ShiftModifier);
    ASSERT_TRUE(settleUntil([this] { return dialogOf<EmailCodeDialog>() != nullptr; }));
    dialogOf<EmailCodeDialog>()->addressField()->setText(QStringLiteral("ana@example.com"));
    press(Qt::Key_Return);
    // Looked up on every call, because the card exists only while a code is pending; a kept
    // pointer would dangle once the sign-in succeeds.
    const auto card = [this] { return screen->findChild<EmailCodeCard *>(); };
    ASSERT_TRUE(settleUntil([&] { return card() != nullptr && dialogOf<EmailCodeDialog>() == nullptr; }));
    EXPECT_EQ(device.auth.codesSentTo, QStringList{QStringLiteral("ana@example.com")});
    EXPECT_TRUE(screen->flows().cancelsSignIn()) << "Esc belongs to the pending code";

    AccountStrip *strip = screen->findChild<AccountStrip *>();
    EXPECT_FALSE(strip->inputs().signIn.canResendEmailCode);
    // The limit is tested from both sides: at 59 seconds resending is still locked, and one more
    // second makes it 60 and unlocks it. settle() lets the strip take over the new state before it
    // is read.
    device.clock.advance(59s);
    settle();
    EXPECT_FALSE(strip->inputs().signIn.canResendEmailCode);
    device.clock.advance(1s);
    settle();
    EXPECT_TRUE(strip->inputs().signIn.canResendEmailCode);

    card()->codeField()->setText(QStringLiteral("123456"));
    card()->submit();
    ASSERT_TRUE(settleUntil([&] { return device.auth.currentUser().has_value() && card() == nullptr; }));
    EXPECT_FALSE(screen->flows().cancelsSignIn()) << "signed in, the code is gone";
    EXPECT_NE(screen->findChild<ManageMenuButton *>(), nullptr) << "the strip shows the account";
}

TEST_F(SessionBandFlowsTest, TheBackupLineFollowsTheSignedInAccountAndAGuestHasNone)
{
    BackupLibrary backups;
    device.signIn(kUid);
    device.band(QStringLiteral("Garage"), QStringLiteral("LOCAL1"), QStringLiteral("g"));
    cloudBackup = &backups.service;
    open();
    // Returns an empty string while there is no backup line, so it can be polled before the strip
    // has built one.
    const auto line = [this]() -> QString {
        auto *shown = screen->findChild<QWidget *>(QStringLiteral("backupLine"));
        return shown != nullptr ? shown->findChild<ElidedLabel *>()->text() : QString();
    };
    ASSERT_TRUE(settleUntil([&] { return line() == QStringLiteral("Automatic backup on - first backup pending"); }));

    device.auth.setUser(std::nullopt);
    // Waits until the strip shows the signed-out state. Only then does the ManageMenuButton found
    // below belong to the guest and not to the previous account.
    ASSERT_TRUE(settleUntil([&] { return screen->findChild<AccountStrip *>()->signInDoor() != nullptr; }));
    device.signIn(QStringLiteral("guest"), true);
    ASSERT_TRUE(settleUntil([&] { return screen->findChild<ManageMenuButton *>() != nullptr; }));
    EXPECT_EQ(line(), QStringLiteral("Ready to back up your bands")) << "a guest's library has no cloud backup";
    // The screen uses the service inside the local `backups`, which is destroyed when this body
    // ends, before the fixture's own TearDown(). Closing the screen here keeps it from outliving
    // that service.
    ShellFixture::TearDown();
}

TEST_F(SessionBandFlowsTest, TheLibraryIsBackedUpToThePickedFileAndABadBackupIsNotRestored)
{
    QTemporaryDir folder;
    device.band(QStringLiteral("Garage"), QStringLiteral("LOCAL1"), QStringLiteral("g"));
    open();
    // An empty answer plays a cancelled file dialog. The count of shown dialogs proves that the
    // question was asked, so the missing message comes from the cancel and not from a flow that
    // never started.
    dialogPlatform.answer = std::nullopt;
    run().backupLibrary(screen);
    settle();
    EXPECT_EQ(dialogPlatform.shown, 1);
    EXPECT_TRUE(message().isEmpty()) << "cancelled: nothing to say";

    const QString path = folder.filePath(QStringLiteral("backup.sqlite"));
    dialogPlatform.answer = path;
    run().backupLibrary(screen);
    ASSERT_TRUE(settleUntil([&] { return message() == QStringLiteral("Library backup saved to ") + path; }));
    EXPECT_EQ(dialogPlatform.lastTitle, QStringLiteral("Backup library"));
    EXPECT_TRUE(QFileInfo::exists(path));

    const QString junk = folder.filePath(QStringLiteral("junk.sqlite"));
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a library");
    // Closing flushes the bytes to disk, so the restore reads the full content and not an empty
    // file.
    file.close();
    dialogPlatform.answer = junk;
    run().restoreLibrary(screen);
    ASSERT_TRUE(settleUntil([this] { return titleOfDialog() == QStringLiteral("Restore library from backup?"); }));
    confirmTwice();
    ASSERT_TRUE(settleUntil([this] { return message().startsWith(QStringLiteral("Restore failed: ")); })) << message().toStdString();
    // The restore was confirmed in both steps and still failed, so the library that was there
    // before must be intact.
    EXPECT_TRUE(hasBand(QStringLiteral("Garage")));
}

TEST_F(SessionBandFlowsTest, GrabsOfTheScreenWithItsAccountStripPopoverAndMergeSheet)
{
    useBackstageTheme();
    device.signIn(kUid);
    nightShift(kUid);
    const Band garage = device.band(QStringLiteral("Garage Trio"), QStringLiteral("LOCAL1"), QStringLiteral("l1"));
    device.song(garage.id(), QStringLiteral("Our Song"));
    open(QSize(1280, 860));
    // The invite section and its activity line arrive after the screen itself. Waiting for both
    // keeps half-filled panes out of the first grab.
    ASSERT_TRUE(settleUntil([&] {
        return screen->detailPane()->inviteSection() != nullptr &&
               screen->detailPane()->inviteSection()->findChild<QWidget *>(QStringLiteral("activityLine")) != nullptr;
    }));
    auto *strip = screen->findChild<AccountStrip *>();
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->isVisible());
    saveWidgetGrab(root, QStringLiteral("band_flows_wide_cloud"));

    resizeTo(600);
    screen->openNarrowDetail();
    settle();
    EXPECT_FALSE(strip->isVisible()) << "the narrow detail takes the whole page";
    saveWidgetGrab(root, QStringLiteral("band_flows_narrow_detail"));
    screen->closeNarrowDetail();
    // Back to the wide layout, where the strip is shown again; the steps below go on using the
    // same strip.
    resizeTo(1280);

    device.auth.setUser(std::nullopt);
    ASSERT_TRUE(settleUntil([&] { return strip->signInDoor() != nullptr; }));
    saveWidgetGrab(root, QStringLiteral("band_flows_signed_out"));
    QMenu *popover = strip->openPopover();
    ASSERT_NE(popover, nullptr);
    settle();
    saveWidgetGrab(*popover, QStringLiteral("band_flows_sign_in_popover"));
    // The popover is closed before the account changes, so the merge sheet is grabbed without it.
    popover->close();
    settle();

    device.signIn(kUid);
    run().mergeBand(screen, garage);
    ASSERT_TRUE(settleUntil([this] { return dialogOf<MergeSheetContent>() != nullptr; }));
    saveWidgetGrab(root, QStringLiteral("band_flows_merge_sheet"));
    press(Qt::Key_Escape);
}
