/*
 * Feeds an account strip with input states and checks which widgets it shows, what they say and
 * where the focus goes. Each setInputs() call may build the strip's children again, so the tests
 * look widgets up by type or object name after it instead of keeping pointers. What the strip asks
 * for comes back through the callbacks set in SetUp(), which count or store it. Focus moves by way
 * of the event loop, so it is waited for, and the window must be active for it to move at all.
 */
#include "screens/band/flows/account_strip.h"

#include "fakes/fake_auth_service.h"
#include "fakes/fake_url_launcher.h"
#include "fakes/recording_message_bar.h"
#include "fakes/virtual_clock.h"
#include "screens/band/flows/account_menus.h"
#include "screens/band/flows/sign_in_popover.h"
#include "shell/desktop/external_links.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/root/modal_layer.h"
#include "shell/root/page_stack.h"
#include "shell/widgets/elided_label.h"
#include "support/wait_until.h"
#include "support/widget_grab.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The strip in a window of its own, with actions that count what they were asked to do.
class AccountStripTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AccountStripActions actions;
        actions.signInWithGoogle = [this] { ++googleSignIns; };
        actions.consentChanged = [this](bool optIn) { consent = optIn; };
        // The window is the parent and deletes the strip, so no test deletes it.
        strip = new AccountStrip(std::move(actions), links, clock, QStringLiteral("stagequire.example"), &window);
        window.resize(640, 140);
        // Nothing lays the strip out inside the window, so its size is set here directly, and
        // again wherever a test needs another width.
        strip->resize(640, 140);
        window.show();
        QApplication::setActiveWindow(&window);
        // A widget in an inactive window does not get the keyboard focus. If this fails,
        // googletest skips the test body, so no focus check runs on a false footing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Sets the inputs first and the width second, so the strip has to adapt to a resize and not
    // only to new inputs. The events are processed before it returns, so the caller can look at
    // the result at once.
    void showSignedIn(int width)
    {
        AccountStripInputs inputs;
        inputs.user = FakeAuthService::user(QStringLiteral("ana-uid"));
        // With a backup available, a missing backup line can only be due to the width.
        inputs.backup.available = true;
        strip->setInputs(inputs);
        strip->resize(width, 60);
        QCoreApplication::processEvents();
    }

    // Members are destroyed in reverse order, so the window, and the strip with it, goes before
    // the links and the clock that the strip was given. Keep these above the window.
    VirtualClock clock;
    FakeUrlLauncher launcher;
    RecordingMessageBar messages;
    ExternalLinks links{launcher, messages};
    QWidget window;
    AccountStrip *strip = nullptr;
    int googleSignIns = 0;
    // Empty means that the callback was never called, which a plain bool could not tell from an
    // answer of false.
    std::optional<bool> consent;
};

} // namespace

// Checks both sides of the limit on the same strip: 479 is compact and 480 is full, so the limit
// itself belongs to the full form.
TEST_F(AccountStripTest, Below480TheBackupLineGoesAndTheMenuTurnsCompact)
{
    showSignedIn(479);
    EXPECT_EQ(strip->findChild<QWidget *>(QStringLiteral("backupLine")), nullptr);
    ASSERT_NE(strip->findChild<ManageMenuButton *>(), nullptr);
    EXPECT_TRUE(strip->findChild<ManageMenuButton *>()->text().isEmpty()) << "three dots, no word";

    showSignedIn(480);
    auto *line = strip->findChild<QWidget *>(QStringLiteral("backupLine"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->findChild<ElidedLabel *>()->text(), QStringLiteral("Checking backup..."));
    EXPECT_EQ(strip->findChild<ManageMenuButton *>()->text(), QStringLiteral("Manage"));
    EXPECT_EQ(strip->findChild<ManageMenuButton *>()->entries(),
              (QStringList{QStringLiteral("Email preferences"), QStringLiteral("Sign out"), QStringLiteral("Delete account")}));
}

// A guest counts as signed in, so the manage menu is there, but its first entry offers the
// upgrade. Being busy disables the button without taking the entries away.
TEST_F(AccountStripTest, AGuestIsOfferedTheUpgradeFirstAndABusyScreenKeepsTheMenuClosed)
{
    AccountStripInputs inputs;
    inputs.user = FakeAuthService::user(QStringLiteral("g"), true);
    inputs.busy = true;
    strip->setInputs(inputs);
    auto *manage = strip->findChild<ManageMenuButton *>();
    ASSERT_NE(manage, nullptr);
    // value(0) gives an empty string when the list is empty, so the check fails cleanly where
    // at(0) would be out of range.
    EXPECT_EQ(manage->entries().value(0), QStringLiteral("Upgrade account"));
    EXPECT_FALSE(manage->isEnabled());
    EXPECT_EQ(strip->findChild<ElidedLabel *>(QStringLiteral("accountName"))->text(), QStringLiteral("Signed in as a guest"));
}

// Inputs left at their defaults mean that nobody is signed in, and the strip then shows the door
// that opens the popover.
TEST_F(AccountStripTest, TheSignedOutPopoverSaysWhatSigningInAddsAndFocusesGoogle)
{
    AccountStripInputs inputs;
    strip->setInputs(inputs);
    QCoreApplication::processEvents();
    ASSERT_NE(strip->signInDoor(), nullptr);
    QMenu *popover = strip->openPopover();
    ASSERT_NE(popover, nullptr);
    auto *google = popover->findChild<QWidget *>(QStringLiteral("Sign in with Google"));
    ASSERT_NE(google, nullptr);
    // The button gets the focus only after the menu is shown, so the check waits for it, up to two
    // seconds. This focus is what lets Enter start the Google sign-in further down.
    EXPECT_TRUE(processEventsUntil([google] { return google->hasFocus(); }, 2000));
    auto *intro = popover->findChild<QLabel *>(QStringLiteral("signInPopoverIntro"));
    ASSERT_NE(intro, nullptr);
    EXPECT_TRUE(intro->text().contains(QStringLiteral("Signing in adds a private cloud backup tied to your account.")));
    // The intro must promise a private backup and no more than that.
    EXPECT_FALSE(intro->text().contains(QStringLiteral("encrypted")));
    EXPECT_GE(popover->width(), SignInPopoverContent::kMinWidthPx);
    // The buttons' tooltips show the band screen's sign-in keys.
    for (const auto &[name, keys] : {std::pair{"Sign in with Google", "G"}, std::pair{"Sign in with Email", "Shift+M"}}) {
        auto *button = popover->findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        ASSERT_NE(button->findChild<ShortcutTooltip *>(), nullptr) << name;
        EXPECT_EQ(button->findChild<ShortcutTooltip *>()->keysLabel(), QString::fromLatin1(keys)) << name;
    }
    // Taken before the key press, since choosing a provider closes the popover.
    saveWidgetGrab(*popover, QStringLiteral("sign_in_popover"));

    // Closing the popover may also delete it. The QPointer then turns null, and the wait below
    // accepts either a deleted menu or a hidden one.
    const QPointer<QMenu> open(popover);
    QTest::keyClick(google, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(googleSignIns, 1);
    EXPECT_TRUE(processEventsUntil([open] { return open.isNull() || !open->isVisible(); }, 2000)) << "a provider closes the popover";
}

// The strip is built again while a dialog over it takes an address (its sign-in state or backup
// line changed meanwhile): the new door must leave the caret in the dialog's field, or Enter
// would open the sign-in popover instead of sending the address. Without a dialog it takes it.
TEST_F(AccountStripTest, ADoorBuiltBehindADialogLeavesTheCaretInTheDialog)
{
    AccountStripInputs inputs;
    strip->setInputs(inputs);
    // Shows first that a new door does take the focus when no dialog is open; otherwise its
    // restraint behind the dialog would prove nothing.
    ASSERT_TRUE(processEventsUntil([this] { return strip->signInDoor() != nullptr && strip->signInDoor()->hasFocus(); }, 2000));

    auto *field = new QLineEdit;
    auto *layer = new ModalLayer(field, DialogLayout::centredPanel, &window);
    layer->show();
    field->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(field->hasFocus());
    // A changed sign-in state is what makes the strip build itself again, this time with the
    // dialog above it.
    inputs.signIn.timedOut = true;
    strip->setInputs(inputs);
    // Kept only to be compared with the next door, and never dereferenced after the strip has been
    // built again.
    QWidget *rebuiltDoor = strip->signInDoor();
    // A door takes the focus in a later turn of the event loop. Checking right after setInputs()
    // would pass too early, so a few turns are run first.
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    EXPECT_TRUE(field->hasFocus()) << "the focus went to " << qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());

    // The dialog has to be gone before the next change, which again builds a door, this time one
    // that is free to take the focus.
    delete layer;
    inputs.signIn.timedOut = false;
    strip->setInputs(inputs);
    EXPECT_NE(strip->signInDoor(), rebuiltDoor);
    EXPECT_TRUE(processEventsUntil([this] { return strip->signInDoor()->hasFocus(); }, 2000)) << "with no dialog open the door takes the caret";
}

// Several states can be set at once, and the strip has to choose between them. A pending email
// code comes before the wait for the browser, and the waiting view comes back as soon as the code
// is cleared.
TEST_F(AccountStripTest, ATimedOutSignInSaysSoAndAPendingCodeWinsOverTheWaitingView)
{
    AccountStripInputs inputs;
    inputs.signIn.timedOut = true;
    strip->setInputs(inputs);
    ASSERT_NE(strip->findChild<QLabel *>(QStringLiteral("signInTimedOut")), nullptr);
    EXPECT_EQ(strip->findChild<QLabel *>(QStringLiteral("signInTimedOut"))->text(), QStringLiteral("Sign-in timed out - try again"));

    // timedOut stays set from here on, so the waiting view must also appear with an earlier
    // time-out still in the inputs.
    inputs.signIn.signingIn = true;
    inputs.signIn.pendingEmailCode = PendingEmailCode{QStringLiteral("ana@example.com"), false};
    strip->setInputs(inputs);
    EXPECT_EQ(strip->findChild<QWidget *>(QStringLiteral("signInWaiting")), nullptr);
    inputs.signIn.pendingEmailCode.reset();
    strip->setInputs(inputs);
    ASSERT_NE(strip->findChild<QLabel *>(QStringLiteral("signInWaitingText")), nullptr);
    EXPECT_EQ(strip->findChild<QLabel *>(QStringLiteral("signInWaitingText"))->text(), QStringLiteral("Waiting for your browser..."));
}
