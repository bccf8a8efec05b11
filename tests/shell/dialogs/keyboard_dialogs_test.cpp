/*
 * Plays keys and clicks against the modal dialogs and checks what they answer and what becomes of
 * the page stack. A typical test starts a dialog, which gives a task, calls settle() so that the
 * dialog is up, presses something and then awaits the task for the answer. The first page stays at
 * the bottom of the stack, so a size of 2 means one dialog is open and 1 means it is gone. Tests
 * that build a FormDialog or install the bindings themselves count callbacks instead, as they have
 * no task to await.
 */
#include "support/shell_fixture.h"

#include "fakes/virtual_clock.h"
#include "shell/dialogs/confirm_dialogs.h"
#include "shell/dialogs/form_dialog.h"
#include "shell/dialogs/text_prompt_dialog.h"
#include "shell/keyboard/keyboard_dialog_bindings.h"
#include "shell/widgets/bullet_list.h"

#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

using KeyboardDialogs = ShellFixture;

ConfirmDialogRequest deleteRequest()
{
    ConfirmDialogRequest request;
    request.title = QStringLiteral("Delete song?");
    request.confirmLabel = QStringLiteral("Delete");
    request.message = QStringLiteral("\"Intro\" moves to Recently Deleted.");
    return request;
}

// One row of the table below: a key press and the answer the dialog must give to it.
struct ConfirmCase {
    const char *name;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool expected;
};

// googletest finds this overload by argument-dependent lookup and prints a case by its name
// instead of its raw bytes.
void PrintTo(const ConfirmCase &c, std::ostream *os)
{
    *os << c.name;
}

// ShellFixture is already a googletest fixture, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second ::testing::Test base.
class ConfirmDialogKeys : public ShellFixture, public ::testing::WithParamInterface<ConfirmCase> {};

TEST_P(ConfirmDialogKeys, answersItsKeys)
{
    // Kept and not awaited yet, since the answer depends on the key pressed further down.
    auto task = showKeyboardConfirmDialog(pages(), deleteRequest());
    settle();
    ASSERT_EQ(pages().size(), 2);
    press(GetParam().key, GetParam().modifiers);
    EXPECT_EQ(awaitTask(std::move(task)), GetParam().expected) << GetParam().name;
    // Gives the closing dialog time to leave the stack before its size is read.
    settle();
    EXPECT_EQ(pages().size(), 1);
}

// Qt reports the Enter of the number pad as Key_Enter with the keypad modifier, and the main one
// as Key_Return, so each needs its own row.
INSTANTIATE_TEST_SUITE_P(Table, ConfirmDialogKeys,
                         ::testing::Values(ConfirmCase{"Enter", Qt::Key_Return, Qt::NoModifier, true},
                                           ConfirmCase{"numpad Enter", Qt::Key_Enter, Qt::KeypadModifier, true},
                                           ConfirmCase{"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier, true},
                                           ConfirmCase{"Esc", Qt::Key_Escape, Qt::NoModifier, false}));

TEST_F(KeyboardDialogs, confirmationDismissedByTheBarrierAnswersFalse)
{
    auto task = showKeyboardConfirmDialog(pages(), deleteRequest());
    settle();
    press(Qt::Key_Escape, Qt::ShiftModifier); // Shift+Esc is no dialog key and does not pop
    EXPECT_EQ(pages().size(), 2);
    // A click outside the dialog ends the task with false, the same answer as Esc.
    clickBarrier();
    EXPECT_FALSE(awaitTask(std::move(task)));
}

TEST_F(KeyboardDialogs, destructiveConfirmationAsksAgainAndOnlyYConfirms)
{
    DestructiveConfirmRequest request;
    request.items = {new QLabel(QStringLiteral("Intro")), new QLabel(QStringLiteral("Outro"))};
    request.title = QStringLiteral("Delete 2 songs?");
    request.confirmLabel = QStringLiteral("Delete");
    auto task = showDestructiveConfirmDialog(pages(), firstPage, std::move(request));
    settle();
    press(Qt::Key_Return);
    settle();
    // The Enter above answered the first step, so the top route is looked up again and is now the
    // second question. It takes the place of the first, which is why the stack size below is still
    // 2.
    auto *second = topRoute();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->findChild<QLabel *>(QStringLiteral("dialogTitle")), nullptr);
    EXPECT_EQ(second->findChild<QLabel *>(QStringLiteral("dialogTitle"))->text(), QStringLiteral("Are you sure?"));
    EXPECT_EQ(second->findChild<QPushButton *>(QStringLiteral("confirmButton"))->text(), QStringLiteral("Delete (Y)"));
    // Enter confirmed the first step, so pressing it again by habit must not confirm the second.
    // Shift+Y is ignored as well: the key has to come without a modifier.
    press(Qt::Key_Return);
    press(Qt::Key_Return, Qt::ControlModifier);
    press(Qt::Key_Y, Qt::ShiftModifier);
    EXPECT_EQ(pages().size(), 2);
    press(Qt::Key_Y);
    EXPECT_TRUE(awaitTask(std::move(task)));
}

// Each line of the list wraps in the dialog's whole width and shows every wrapped line, in a
// small window too.
TEST_F(KeyboardDialogs, destructiveConfirmationShowsEveryLineOfItsListWhole)
{
    for (const QSize window : {QSize(800, 600), QSize(1000, 700)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(window.width()).arg(window.height()).toStdString());
        // Resized before the dialog opens, so the dialog is laid out for this window from the
        // start.
        root.resize(window);
        DestructiveConfirmRequest request;
        for (const char *line : {"This replaces your current local library with the selected backup.",
                                 "A safety copy of your current library is saved first.", "This device-only action is not synced."})
            request.items.push_back(new QLabel(QString::fromUtf8(line)));
        request.title = QStringLiteral("Restore library from backup?");
        request.confirmLabel = QStringLiteral("Restore");
        auto task = showDestructiveConfirmDialog(pages(), firstPage, std::move(request));
        settle();
        const auto *list = topRoute()->findChild<BulletList *>();
        ASSERT_NE(list, nullptr);
        // The bullets are labels too and come back with the lines; they differ in not wrapping.
        // What remains after the filter must be the three lines put in above.
        QList<QLabel *> lines = list->findChildren<QLabel *>();
        lines.removeIf([](const QLabel *label) { return !label->wordWrap(); }); // the bullets
        ASSERT_EQ(lines.size(), 3);
        for (const QLabel *line : lines) {
            // The first line is the measure for the others: a label narrower than its neighbours
            // would wrap earlier than it has to.
            EXPECT_EQ(line->width(), lines[0]->width()) << line->text().toStdString() << " wraps in a narrower width";
            // heightForWidth() gives the height the wrapped text needs at the width the label
            // really has. A text that wraps to three lines of 20 pixels needs 60, and a label 40
            // high would hide the last line.
            EXPECT_GE(line->height(), line->heightForWidth(line->width())) << line->text().toStdString() << " is cut";
        }
        // Ends the dialog in its first step, so that the next window size starts with the first
        // page alone.
        press(Qt::Key_Escape);
        EXPECT_FALSE(awaitTask(std::move(task)));
        settle();
    }
}

TEST_F(KeyboardDialogs, destructiveConfirmationEscInTheSecondStepGivesFalse)
{
    DestructiveConfirmRequest request;
    request.items = {new QLabel(QStringLiteral("Intro"))};
    request.title = QStringLiteral("Delete song?");
    request.confirmLabel = QStringLiteral("Delete");
    request.secondConfirmBody = QStringLiteral("It is gone for good.");
    auto task = showDestructiveConfirmDialog(pages(), firstPage, std::move(request));
    settle();
    press(Qt::Key_Return);
    settle();
    // Esc in the second step takes back the whole request: the task ends with false and does not
    // return to the first step.
    press(Qt::Key_Escape);
    EXPECT_FALSE(awaitTask(std::move(task)));
}

TEST_F(KeyboardDialogs, consentWithAnArmingDelayIgnoresAnEarlyY)
{
    VirtualClock clock;
    auto *panel = new QWidget;
    int confirmed = 0;
    int cancelled = 0;
    KeyboardDialogBindings::Options options;
    options.onConfirm = [&] { ++confirmed; };
    options.onCancel = [&] { ++cancelled; };
    // In this mode plain Y is the confirming key and Ctrl+Enter is not.
    options.consent = true;
    options.armDelay = std::chrono::milliseconds(400);
    options.clock = &clock;
    KeyboardDialogBindings::install(panel, options);
    // A plain QWidget has the policy NoFocus, so it must be allowed focus before it can be given
    // the keys.
    panel->setFocusPolicy(Qt::StrongFocus);
    pages().openModal(panel, {});
    press(Qt::Key_Y);
    // Brings the clock to 399 of the 400 milliseconds, so Y is still ignored. One more millisecond
    // arms the dialog, and a press at exactly 400 counts.
    clock.advance(std::chrono::milliseconds(399));
    press(Qt::Key_Y);
    EXPECT_EQ(confirmed, 0);
    clock.advance(std::chrono::milliseconds(1));
    press(Qt::Key_Return, Qt::ControlModifier); // the root's confirm request does nothing here
    EXPECT_EQ(confirmed, 0);
    press(Qt::Key_Y);
    EXPECT_EQ(confirmed, 1);
    // The callbacks just count and do not close the panel, so Esc still arrives after the
    // confirmation.
    press(Qt::Key_Escape);
    EXPECT_EQ(cancelled, 1);
}

TEST_F(KeyboardDialogs, formDialogWithCtrlEnterLeavesPlainEnterToTheField)
{
    int confirmed = 0;
    auto *notes = new QPlainTextEdit;
    FormDialog::Options options;
    options.title = QStringLiteral("Note");
    options.body = notes;
    options.onCancel = [] {};
    options.onConfirm = [&] { ++confirmed; };
    options.confirmLabel = QStringLiteral("Save");
    // Leaves plain Enter free for line breaks in the text, and Ctrl+Enter is then the key that
    // confirms.
    options.confirmKey = DialogConfirmKey::CtrlEnter;
    auto *dialog = new FormDialog(std::move(options), pages().windowSize());
    dialog->open(pages());
    // Enter has to arrive at the field first, as it does when a user is typing.
    notes->setFocus();
    QTest::keyClicks(notes, QStringLiteral("a"));
    press(Qt::Key_Return);
    QTest::keyClicks(notes, QStringLiteral("b"));
    // The line break proves that Enter reached the field, and the count below that the dialog did
    // not act on it too.
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("a\nb"));
    EXPECT_EQ(confirmed, 0);
    press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(confirmed, 1);
}

TEST_F(KeyboardDialogs, formDialogThatCannotCancelStaysOpen)
{
    int cancelled = 0;
    FormDialog::Options options;
    options.title = QStringLiteral("Saving");
    options.body = new QLabel(QStringLiteral("Busy"));
    options.onCancel = [&] { ++cancelled; };
    options.confirmLabel = QStringLiteral("Save");
    options.canCancel = false;
    auto *dialog = new FormDialog(std::move(options), pages().windowSize());
    dialog->open(pages());
    dialog->setFocus();
    EXPECT_FALSE(dialog->findChild<QPushButton *>(QStringLiteral("cancelButton"))->isEnabled());
    EXPECT_FALSE(dialog->findChild<QPushButton *>(QStringLiteral("confirmButton"))->isEnabled());
    // While canCancel is false neither Esc nor a click on the barrier calls onCancel, and the
    // dialog stays on the stack.
    press(Qt::Key_Escape);
    clickBarrier();
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(pages().size(), 2);
    // Cancelling can be turned on while the dialog is open, and the same key then works without
    // opening it again.
    dialog->setCanCancel(true);
    press(Qt::Key_Escape);
    EXPECT_EQ(cancelled, 1);
}

TEST(FormDialogForm, isFullWindowBelow600PixelsAndFloatsFrom600)
{
    auto options = [] {
        FormDialog::Options o;
        o.title = QStringLiteral("Rename");
        o.confirmLabel = QStringLiteral("Save");
        o.onCancel = [] {};
        return o;
    };
    // The widths lie on either side of the limit: 599 fills the window and has a close button, 600
    // floats and has a cancel button. Neither dialog is shown, so the form is settled by the
    // constructor from the size it is given.
    const FormDialog narrow(options(), QSize(599, 800));
    const FormDialog wide(options(), QSize(600, 800));
    EXPECT_TRUE(narrow.isFullScreen());
    EXPECT_NE(narrow.findChild<QToolButton *>(QStringLiteral("closeButton")), nullptr);
    EXPECT_FALSE(wide.isFullScreen());
    EXPECT_NE(wide.findChild<QPushButton *>(QStringLiteral("cancelButton")), nullptr);
}

TEST_F(KeyboardDialogs, textPromptRejectsThenReturnsTheTextAsTyped)
{
    TextPromptRequest request;
    request.title = QStringLiteral("New setlist");
    request.label = QStringLiteral("Name");
    request.confirmLabel = QStringLiteral("Create");
    // Text is refused by returning a message and accepted by returning nullopt. The trimming
    // serves the check alone, so the spaces stay in the answer.
    request.validator = [](const QString &text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return QStringLiteral("Enter a name.");
        return std::nullopt;
    };
    auto task = showTextPromptDialog(pages(), request);
    settle();
    auto *field = topRoute()->findChild<QLineEdit *>(QStringLiteral("promptField"));
    ASSERT_NE(field, nullptr);
    // The field must have the focus from the start, so that a user can type without clicking
    // first.
    ASSERT_EQ(QApplication::focusWidget(), field);
    // The field is still empty, so Enter runs into the validator: its message appears and the
    // dialog stays open.
    press(Qt::Key_Return);
    auto *error = topRoute()->findChild<QLabel *>(QStringLiteral("promptError"));
    EXPECT_EQ(error->text(), QStringLiteral("Enter a name."));
    EXPECT_EQ(pages().size(), 2);
    // The outer spaces and the punctuation show that the text comes back as typed, neither trimmed
    // nor filtered.
    QTest::keyClicks(field, QStringLiteral(" a/b?`c "));
    press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(awaitTask(std::move(task)), std::optional<QString>(QStringLiteral(" a/b?`c ")));
}

TEST_F(KeyboardDialogs, textPromptSelectsAllOnlyWithInitialTextAndEscGivesNone)
{
    TextPromptRequest request;
    request.title = QStringLiteral("Rename");
    request.label = QStringLiteral("Name");
    request.confirmLabel = QStringLiteral("Save");
    request.selectAll = true;
    request.initial = QStringLiteral("Old");
    auto task = showTextPromptDialog(pages(), request);
    settle();
    auto *field = topRoute()->findChild<QLineEdit *>(QStringLiteral("promptField"));
    // With the whole old name selected, the first letter typed replaces it.
    EXPECT_EQ(field->selectedText(), QStringLiteral("Old"));
    press(Qt::Key_Escape);
    EXPECT_EQ(awaitTask(std::move(task)), std::nullopt);

    // selectAll is still set, so the empty initial text is the one difference from the prompt
    // above.
    request.initial.clear();
    auto empty = showTextPromptDialog(pages(), request);
    settle();
    EXPECT_FALSE(topRoute()->findChild<QLineEdit *>(QStringLiteral("promptField"))->hasSelectedText());
    // Dismissing the prompt gives nullopt just as Esc does, which keeps it apart from an accepted
    // text.
    clickBarrier();
    EXPECT_EQ(awaitTask(std::move(empty)), std::nullopt);
}

} // namespace
