#include "support/shell_fixture.h"

#include "shell/dialogs/confirm_dialogs.h"
#include "support/qt_printers.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <optional>

namespace {

using ShellKeys = ShellFixture;

TEST_F(ShellKeys, EscPopsThePageUnlessItsGuardRefuses)
{
    QWidget *editor = page(QStringLiteral("editor"));
    root.pages().push(Route{QStringLiteral("editor"), RouteKind::page, editor});
    bool mayLeave = false;
    int refused = 0;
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
    swallowEsc.release();
    press(Qt::Key_Escape);
    EXPECT_EQ(root.pages().size(), 1);
}

TEST_F(ShellKeys, F1OpensTheHelpAsAnInWindowDialogThatEscCloses)
{
    press(Qt::Key_F1);
    ASSERT_NE(openHelp(), nullptr);
    EXPECT_TRUE(root.pages().isRouteCurrent(openHelp()));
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
        auto token = std::make_shared<PendingUndo::Token>();
        *token = keyboard.pendingUndo().arm([&] { ++restored; }, &root.messages());
        root.messages().showMessage(QStringLiteral("Deleted \"Intro\""),
                                    [this, token] { keyboard.pendingUndo().disarm(*token); });
    };

    deleteItem();
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(root.messages().currentText(), "") << "the undone deletion's message goes";

    deleteItem();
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
    const auto record = [&answer](Task<bool> task) -> Task<> { answer = co_await task; };
    auto first = record(ask());
    settle();
    EXPECT_EQ(root.pages().size(), 2);
    press(Qt::Key_Return);
    EXPECT_EQ(answer, true);
    EXPECT_EQ(root.pages().size(), 1);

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
    press(Qt::Key_A);
    EXPECT_EQ(field->text(), "a") << "an unconsumed key reaches the field once";
    press(Qt::Key_Escape);
    EXPECT_EQ(root.pages().size(), 1) << "Esc travels from the field to the root";
}

} // namespace
