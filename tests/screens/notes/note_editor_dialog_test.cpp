/*
 * Runs the note editor dialog inside the shell fixture and checks what its task answers for each
 * way of closing it. A test opens the dialog, edits the field or presses keys, and then awaits the
 * task for a result, or for nothing when the dialog was cancelled or the note is blank. The order
 * matters: the closing key or click has to come before awaitTask, since nothing else ends the
 * dialog.
 */
#include "screens/notes/note_editor_dialog.h"

#include "support/event_loop.h"
#include "support/panel_layout.h"
#include "support/qt_printers.h"
#include "support/shell_fixture.h"
#include "support/widget_grab.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

class NoteEditorDialog : public ShellFixture {
protected:
    // Returns the task unfinished, with the dialog already on screen after settle(). The caller
    // keeps it and awaits it once it has closed the dialog.
    Task<std::optional<NoteEditorResult>> open(NoteEditorRequest request)
    {
        auto task = showNoteEditorDialog(pages(), std::move(request));
        settle();
        return task;
    }

    // Everything optional is switched on here. The initial visibility keeps its default, which the
    // tests see as a private note.
    static NoteEditorRequest lineNoteRequest(const QString &initial = {})
    {
        NoteEditorRequest request;
        request.offerBandVisibility = true;
        request.title = QStringLiteral("My note");
        request.bandTitle = QStringLiteral("Band note");
        request.allowDelete = true;
        request.allowReanchor = true;
        request.initial = initial;
        return request;
    }

    QPlainTextEdit *field() { return root.findChild<QPlainTextEdit *>(QStringLiteral("noteField")); }
    // Needs an open dialog, as the label is used without a null check.
    QString title() { return root.findChild<QLabel *>(QStringLiteral("dialogTitle"))->text(); }
    // Replaces the whole text in one go, without key events. Tests about the keys themselves use
    // QTest::keyClicks instead.
    void type(const QString &text)
    {
        field()->setPlainText(text);
        settle();
    }
};

// The limit applies to the trimmed text. 2001 letters are refused, while two spaces, 2000 letters
// and a line break, 2003 units as typed, are saved as 2000.
TEST_F(NoteEditorDialog, SavesUpTo2000UnitsAndRefusesLongerWithTheMessage)
{
    auto task = open(lineNoteRequest());
    type(QString(2001, u'x'));
    press(Qt::Key_Return, Qt::ControlModifier);
    const auto *error = root.findChild<QLabel *>(QStringLiteral("noteError"));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), QStringLiteral("Note is too long. Limit is 2000 characters."));
    // The page below and the dialog make two; the refused text can then be replaced in the same
    // dialog.
    EXPECT_EQ(pages().size(), 2) << "the dialog stays open";

    type(QStringLiteral("  ") + QString(2000, u'x') + QStringLiteral("\n"));
    press(Qt::Key_Return, Qt::ControlModifier);
    const auto result = awaitTask(std::move(task));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->action, NoteEditorAction::save);
    EXPECT_EQ(result->body.size(), 2000) << "trimmed";
    EXPECT_EQ(result->visibility, NoteVisibility::Private);
}

// Text that is blank after trimming answers the same as a cancelled dialog, so the caller cannot
// tell the two apart, and the dialog still closes.
TEST_F(NoteEditorDialog, AnEmptyNoteSavesNothing)
{
    auto task = open(lineNoteRequest());
    type(QStringLiteral("  \n \n  "));
    press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(awaitTask(std::move(task)), std::nullopt);
    settle();
    EXPECT_EQ(pages().size(), 1);
}

TEST_F(NoteEditorDialog, EnterAddsALineCtrlEnterSavesEscCancels)
{
    auto task = open(lineNoteRequest());
    // Typed key by key, because the point is that a plain Return reaches the field as a line break
    // and does not save.
    QTest::keyClicks(field(), QStringLiteral("capo"));
    press(Qt::Key_Return);
    QTest::keyClicks(field(), QStringLiteral("three"));
    settle();
    EXPECT_EQ(field()->toPlainText(), QStringLiteral("capo\nthree"));
    press(Qt::Key_Return, Qt::ControlModifier);
    const auto saved = awaitTask(std::move(task));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->body, QStringLiteral("capo\nthree"));

    auto cancelled = open(lineNoteRequest(QStringLiteral("keep")));
    press(Qt::Key_Escape);
    EXPECT_EQ(awaitTask(std::move(cancelled)), std::nullopt);
}

// Switching changes the title, the hint and the saved visibility but leaves the text alone. Where
// band visibility is not offered, the button is missing and the shortcut must do nothing, so the
// note stays private.
TEST_F(NoteEditorDialog, CtrlESwitchesBetweenMyNoteAndBandNoteWhenOffered)
{
    auto task = open(lineNoteRequest(QStringLiteral("watch the bass")));
    EXPECT_EQ(title(), QStringLiteral("My note"));
    EXPECT_EQ(field()->placeholderText(), QStringLiteral("Just for you"));
    press(Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(title(), QStringLiteral("Band note"));
    EXPECT_EQ(field()->placeholderText(), QStringLiteral("Whole band sees this"));
    EXPECT_EQ(field()->toPlainText(), QStringLiteral("watch the bass")) << "no letter typed";
    saveWidgetGrab(root, QStringLiteral("note_editor_band"));
    press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(awaitTask(std::move(task))->visibility, NoteVisibility::Band);

    NoteEditorRequest guest = lineNoteRequest(QStringLiteral("x"));
    guest.offerBandVisibility = false;
    guest.initialVisibility = NoteVisibility::Private;
    auto second = open(guest);
    EXPECT_FALSE(root.findChild<QToolButton *>(QStringLiteral("visibilityToggle")));
    press(Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(title(), QStringLiteral("My note"));
    press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(awaitTask(std::move(second))->visibility, NoteVisibility::Private);
}

// Saving trims the text, but these two actions hand back the spaces and the line break untouched.
TEST_F(NoteEditorDialog, DeleteAndReanchorReturnTheTextAsTyped)
{
    // Class template deduction turns both string literals into const char *, so the two pairs have
    // one type despite the different lengths, as the list requires.
    for (const auto &[button, action] :
         {std::pair{"deleteButton", NoteEditorAction::deleteNote}, std::pair{"reanchorButton", NoteEditorAction::reanchor}}) {
        auto task = open(lineNoteRequest());
        type(QStringLiteral("  as typed \n"));
        auto *pushed = root.findChild<QPushButton *>(QString::fromLatin1(button));
        ASSERT_TRUE(pushed) << button;
        pushed->click();
        const auto result = awaitTask(std::move(task));
        ASSERT_TRUE(result);
        EXPECT_EQ(*result, (NoteEditorResult{action, QStringLiteral("  as typed \n"), NoteVisibility::Private}));
        // Lets the closed dialog's remaining work run before the next pass searches root for a
        // button by name.
        settle();
    }
}

TEST_F(NoteEditorDialog, OffersDeleteAndReanchorOnlyWhenAllowed)
{
    // Sets only the title, so this shows that deleting and reanchoring are off by default.
    NoteEditorRequest request;
    request.title = QStringLiteral("Song note");
    auto task = open(request);
    EXPECT_FALSE(root.findChild<QPushButton *>(QStringLiteral("deleteButton")));
    EXPECT_FALSE(root.findChild<QPushButton *>(QStringLiteral("reanchorButton")));
    saveWidgetGrab(root, QStringLiteral("note_editor_song_note"));
    press(Qt::Key_Escape);
    awaitTask(std::move(task));
}

TEST_F(NoteEditorDialog, FitsANarrowWindow)
{
    // The window is narrowed before the dialog opens, so the panel is laid out for 480 by 640 from
    // the start.
    root.resize(480, 640);
    settle();
    auto task = open(lineNoteRequest(QStringLiteral("watch the bass for the break, then count four into the last chorus")));
    expectPanelFits(topRoute(), root);
    saveWidgetGrab(root, QStringLiteral("note_editor_480x640"));
    press(Qt::Key_Escape);
    // The answer does not matter here; awaiting it lets the task finish before the test ends.
    awaitTask(std::move(task));
}

} // namespace
