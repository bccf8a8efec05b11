/*
 * Sends key presses to a real shell window and checks who gets them: added handlers, dialogs, the
 * focused field or the page stack. The fixture puts a home page at the bottom of the stack and
 * waits for the window to be active; each typed key is followed by a settle, so a test can check
 * pages, focus and messages straight away. Time for the message bar comes from a virtual clock.
 */
#include "fakes/virtual_clock.h"
#include "ui/dialogs/confirm_dialogs.h"
#include "keyboard/shortcuts_help_dialog.h"
#include "support/qt_printers.h"
#include "ui/shell/app_key_filter.h"
#include "ui/shell/app_root.h"
#include "ui/shell/page_stack.h"
#include "ui/shell/shell_keyboard.h"
#include "ui/shell/shell_message_bar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The real shell with the keyboard joined to it, shown and active; keys arrive at its window
// as the platform delivers them.
class ShellKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        root.resize(1000, 700);
        root.pages().push(Route{QStringLiteral("home"), RouteKind::page, page(QStringLiteral("home"))});
        root.show();
        QApplication::setActiveWindow(&root);
        // Focus checks need an active window; if it never becomes active, the failed assertion
        // ends set-up and the test body is not run.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
        settle();
    }

    // Strong focus lets a plain widget take the keyboard focus, which the tests read to see which
    // page is in front.
    static QWidget *page(const QString &name)
    {
        auto *widget = new QWidget;
        widget->setObjectName(name);
        widget->setFocusPolicy(Qt::StrongFocus);
        return widget;
    }

    void type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = {})
    {
        // The events go to the QWindow rather than to a widget, so Qt itself picks the focused
        // widget. The window handle exists only once the root has been shown.
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(root.windowHandle(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QCoreApplication::sendEvent(root.windowHandle(), &release);
        settle();
    }

    static void settle()
    {
        QCoreApplication::processEvents();
        // Carries out pending deleteLater calls, which processEvents does not do outside a running
        // event loop. Without it a closed dialog could still be found by help().
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    ShortcutsHelpDialog *help() const { return root.findChild<ShortcutsHelpDialog *>(); }

    // The keyboard is built from the root and the key filter, so it comes last and is destroyed
    // first.
    VirtualClock clock;
    AppKeyFilter keys;
    AppRoot root{clock};
    ShellKeyboard keyboard{root, keys};
};

TEST_F(ShellKeys, EscPopsThePageUnlessItsGuardRefuses)
{
    QWidget *editor = page(QStringLiteral("editor"));
    root.pages().push(Route{QStringLiteral("editor"), RouteKind::page, editor});
    bool mayLeave = false;
    int refused = 0;
    // The first function decides whether the page may go, the second runs when it may not. The
    // first Esc therefore leaves two pages and raises refused to 1; after mayLeave turns true, the
    // same key pops the editor.
    root.pages().setPopGuard(editor, PopGuard{[&] { return mayLeave; }, [&] { ++refused; }});
    ASSERT_EQ(QApplication::focusWidget(), editor);

    type(Qt::Key_Escape);
    EXPECT_EQ(root.pages().size(), 2);
    EXPECT_EQ(refused, 1);
    mayLeave = true;
    type(Qt::Key_Escape);
    EXPECT_EQ(root.pages().size(), 1);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "home") << "focus goes back to the page below";
    type(Qt::Key_Escape);
    EXPECT_EQ(root.pages().size(), 1) << "the home page stays";
}

TEST_F(ShellKeys, HardwareKeyHandlersSeeKeysBeforeTheDispatcher)
{
    root.pages().push(Route{QStringLiteral("editor"), RouteKind::page, page(QStringLiteral("editor"))});
    // Added after the keyboard, as the tab shell's handlers are, yet asked first.
    Subscription swallowEsc = keys.addHandler([](const QKeyEvent &event) { return event.key() == Qt::Key_Escape; });
    // The handler returns true for Esc, which consumes the key, so the editor stays. Once the
    // subscription is released the next Esc pops it.
    type(Qt::Key_Escape);
    EXPECT_EQ(root.pages().size(), 2);
    swallowEsc.release();
    type(Qt::Key_Escape);
    EXPECT_EQ(root.pages().size(), 1);
}

TEST_F(ShellKeys, F1OpensTheHelpAsAnInWindowDialogThatEscCloses)
{
    type(Qt::Key_F1);
    ASSERT_NE(help(), nullptr);
    // The help counts as the current route in place of home and lives inside the pages layer, not
    // in a window of its own.
    EXPECT_TRUE(root.pages().isRouteCurrent(help()));
    EXPECT_FALSE(root.pages().isRouteCurrent(root.findChild<QWidget *>(QStringLiteral("home"))));
    EXPECT_TRUE(root.layer(RootLayer::pages)->isAncestorOf(help()));
    type(Qt::Key_Escape);
    EXPECT_EQ(help(), nullptr);
    EXPECT_EQ(root.pages().size(), 1);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "home");
}

TEST_F(ShellKeys, CtrlZUndoesADeletionOnlyWhileItsMessageShows)
{
    int restored = 0;
    const auto deleteItem = [&] {
        // The token is shared because the message's callback needs it after this lambda has
        // returned. Arming comes first, since the callback must hold the token of its own deletion
        // to disarm it.
        auto token = std::make_shared<PendingUndo::Token>();
        *token = keyboard.pendingUndo().arm([&] { ++restored; }, &root.messages());
        root.messages().showMessage(QStringLiteral("Deleted \"Intro\""),
                                    [this, token] { keyboard.pendingUndo().disarm(*token); });
    };

    deleteItem();
    type(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(root.messages().currentText(), "") << "the undone deletion's message goes";

    deleteItem();
    // Passing the default duration ends the message, which withdraws the undo armed with it.
    clock.advance(ShellMessageBar::kDefaultDuration);
    EXPECT_EQ(root.messages().currentText(), "");
    type(Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a"));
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
    // Empty means not answered yet, which keeps a dialog still waiting apart from one answered
    // with false.
    std::optional<bool> answer;
    // This lambda is a coroutine that reaches answer through its closure, so the closure has to
    // stay alive until the task ends; the named local sees to that.
    const auto record = [&answer](Task<bool> task) -> Task<> { answer = co_await task; };
    auto first = record(ask());
    settle();
    EXPECT_EQ(root.pages().size(), 2);
    type(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(answer, true);
    EXPECT_EQ(root.pages().size(), 1);

    answer.reset();
    auto second = record(ask());
    settle();
    // Esc completes the task with false instead of leaving it waiting, and takes the dialog off
    // the stack.
    type(Qt::Key_Escape);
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
    // If both the key filter's path and normal delivery handed the key over, the field would read
    // "aa".
    type(Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    EXPECT_EQ(field->text(), "a") << "an unconsumed key reaches the field once";
    type(Qt::Key_Escape);
    EXPECT_EQ(root.pages().size(), 1) << "Esc travels from the field to the root";
}

} // namespace
