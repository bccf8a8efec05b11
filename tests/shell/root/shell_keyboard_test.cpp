/*
 * Sends keys to the whole shell and checks who gets them. Added handlers come before the focused
 * widget, and what neither takes reaches the root, where Esc pops a route, F1 opens the help and
 * Ctrl+Z undoes a deletion; a button reached with Tab gets its keys even before a handler. The
 * fixture supplies the root with its home page, the keyboard and the virtual clock.
 */
#include "support/shell_fixture.h"

#include "shell/dialogs/confirm_dialogs.h"
#include "support/qt_printers.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

namespace {

using ShellKeys = ShellFixture;

TEST_F(ShellKeys, EscPopsThePageUnlessItsGuardRefuses)
{
    QWidget *editor = page(QStringLiteral("editor"));
    root.pages().push(Route{QStringLiteral("editor"), RouteKind::page, editor});
    bool mayLeave = false;
    int refused = 0;
    // The first callback is asked whether the page may go, the second runs when it may not. Both
    // refer to locals of this test, so they may be called only while it runs.
    root.pages().setPopGuard(editor, PopGuard{[&] { return mayLeave; }, [&] { ++refused; }});
    ASSERT_EQ(QApplication::focusWidget(), editor);

    press(Qt::Key_Escape);
    EXPECT_EQ(root.pages().size(), 2);
    EXPECT_EQ(refused, 1);
    mayLeave = true;
    press(Qt::Key_Escape);
    EXPECT_EQ(root.pages().size(), 1);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "home") << "focus goes back to the page below";
    press(Qt::Key_Escape);
    EXPECT_EQ(root.pages().size(), 1) << "the home page stays";
}

TEST_F(ShellKeys, HardwareKeyHandlersSeeKeysBeforeTheDispatcher)
{
    root.pages().push(Route{QStringLiteral("editor"), RouteKind::page, page(QStringLiteral("editor"))});
    // Added after the keyboard, as the tab shell's handlers are, yet asked first.
    Subscription swallowEsc = keys.addHandler([](const QKeyEvent &event) { return event.key() == Qt::Key_Escape; });
    press(Qt::Key_Escape);
    EXPECT_EQ(root.pages().size(), 2);
    // Ends the handler's registration, so the next Esc reaches the page stack.
    swallowEsc.release();
    press(Qt::Key_Escape);
    EXPECT_EQ(root.pages().size(), 1);
}

// A button the user reaches with Tab is pressed by Enter, keypad Enter and Space, ahead of a
// page's own handler of Space (the Songs tab's plays the highlighted song); a held key presses it
// once. A button that has the focus from the program, as a dialog's first control may, is not:
// Enter and Space go their usual ways, so Enter never answers a dialog for the user.
TEST_F(ShellKeys, EnterAndSpacePressTheButtonTheUserTabbedTo)
{
    QWidget *screen = pushScreen(QStringLiteral("songs"));
    auto *button = new QPushButton(QStringLiteral("Menu"), screen);
    button->show();
    int pressed = 0;
    QObject::connect(button, &QAbstractButton::clicked, [&pressed] { ++pressed; });
    int played = 0;
    // Counts presses alone and lets releases through, so one stroke of Space adds one at most.
    Subscription play = keys.addHandler([&played](const QKeyEvent &event) {
        if (event.type() != QEvent::KeyPress || event.key() != Qt::Key_Space)
            return false;
        ++played;
        return true;
    });

    // This reason stands for focus given by the program: neither key presses the button, and Space
    // goes on to the handler, which counts 1.
    button->setFocus(Qt::OtherFocusReason);
    press(Qt::Key_Return);
    press(Qt::Key_Space);
    EXPECT_EQ(pressed, 0) << "a button the user did not choose";
    EXPECT_EQ(played, 1);

    screen->setFocus();
    // Now the focus arrives by Tab, so Return, keypad Enter and Space each press the button, three
    // in all.
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), button);
    press(Qt::Key_Return);
    press(Qt::Key_Enter, Qt::KeypadModifier);
    press(Qt::Key_Space);
    EXPECT_EQ(pressed, 3);
    EXPECT_EQ(played, 1) << "Space went past the button";
    // The last argument marks the press as an auto-repeat. Neither count changes, so the repeat is
    // kept from the button and from the song handler alike.
    QKeyEvent held(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QApplication::sendEvent(root.windowHandle(), &held);
    press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(pressed, 3) << "a held key or Ctrl+Enter";
    EXPECT_EQ(played, 1);

    // The focus leaves and comes back, as it does when a menu the button opened closes.
    screen->setFocus();
    // The same focus reason as at the start, yet Space presses the button: having been reached by
    // Tab once, it still counts as chosen after the focus comes back.
    button->setFocus(Qt::OtherFocusReason);
    press(Qt::Key_Space);
    EXPECT_EQ(pressed, 4);
}

TEST_F(ShellKeys, F1OpensTheHelpAsAnInWindowDialogThatEscCloses)
{
    press(Qt::Key_F1);
    ASSERT_NE(openHelp(), nullptr);
    EXPECT_TRUE(root.pages().isRouteCurrent(openHelp()));
    // The help is a route above home, so home stays on the stack but is not current.
    EXPECT_FALSE(root.pages().isRouteCurrent(root.findChild<QWidget *>(QStringLiteral("home"))));
    EXPECT_TRUE(root.layer(RootLayer::pages)->isAncestorOf(openHelp()));
    press(Qt::Key_Escape);
    EXPECT_EQ(openHelp(), nullptr);
    EXPECT_EQ(root.pages().size(), 1);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "home");
}

TEST_F(ShellKeys, CtrlZUndoesADeletionOnlyWhileItsMessageShows)
{
    int restored = 0;
    const auto deleteItem = [&] {
        // The token is shared because the message's callback needs it after this lambda has
        // returned.
        auto token = std::make_shared<PendingUndo::Token>();
        *token = keyboard.pendingUndo().arm([&] { ++restored; }, &root.messages());
        // The callback that runs when the message goes disarms the undo, which ties the time for
        // Ctrl+Z to the time the message shows.
        root.messages().showMessage(QStringLiteral("Deleted \"Intro\""),
                                    [this, token] { keyboard.pendingUndo().disarm(*token); });
    };

    deleteItem();
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(root.messages().currentText(), "") << "the undone deletion's message goes";

    deleteItem();
    // Ends the second message by time-out; its callback disarms the undo, so restored stays at 1.
    clock.advance(ShellMessageBar::kDefaultDuration);
    EXPECT_EQ(root.messages().currentText(), "");
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(restored, 1) << "once the message is gone, Ctrl+Z does nothing";
}

TEST_F(ShellKeys, AConfirmDialogAnswersItsKeysInsideTheWindow)
{
    const auto ask = [this] {
        return showKeyboardConfirmDialog(root.pages(), ConfirmDialogRequest{QStringLiteral("Delete song?"),
                                                                           QStringLiteral("Delete"),
                                                                           QStringLiteral("\"Intro\" goes to the trash."),
                                                                           nullptr, true});
    };
    std::optional<bool> answer;
    // A coroutine does not copy its lambda's captures into its frame, so record itself must stay
    // alive until both tasks are done.
    const auto record = [&answer](Task<bool> task) -> Task<> { answer = co_await task; };
    auto first = record(ask());
    settle();
    EXPECT_EQ(root.pages().size(), 2);
    press(Qt::Key_Return);
    EXPECT_EQ(answer, true);
    EXPECT_EQ(root.pages().size(), 1);

    // Empties the result, so that a dialog left unanswered can be told from one answered with
    // false.
    answer.reset();
    auto second = record(ask());
    settle();
    press(Qt::Key_Escape);
    EXPECT_EQ(answer, false);
    EXPECT_EQ(root.pages().size(), 1);
}

TEST_F(ShellKeys, KeysTravelFromAFieldToTheRootAndReachTheFieldOnce)
{
    auto *form = page(QStringLiteral("form"));
    auto *field = new QLineEdit(form);
    root.pages().push(Route{QStringLiteral("form"), RouteKind::page, form});
    field->setFocus();
    settle();
    // Were the key delivered both on its way in and again to the field, the text would read "aa".
    press(Qt::Key_A);
    EXPECT_EQ(field->text(), "a") << "an unconsumed key reaches the field once";
    press(Qt::Key_Escape);
    EXPECT_EQ(root.pages().size(), 1) << "Esc travels from the field to the root";
}

} // namespace
