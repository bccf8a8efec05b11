/*
 * Opens the annotate dialog on the shell, works it with keys and clicks, and awaits the task that
 * carries its answer. The dialog edits either a section, with a kind, a label and a line count, or
 * a comment, with a text and a style. Confirming or deleting yields a filled result, while closing
 * by Esc or the barrier yields none. Section requests also record each extent the dialog asks to
 * preview, so the tests can check when previews happen and that closing adds none. The last test
 * checks the layout in a usual and a narrow window.
 */
#include "screens/notes/annotate_dialog.h"

#include "shell/widgets/choice_pill.h"
#include "shell/widgets/elided_label.h"
#include "shell/widgets/icon_button.h"
#include "shell/widgets/stepper_control.h"
#include "support/event_loop.h"
#include "support/panel_layout.h"
#include "support/qt_printers.h"
#include "support/shell_fixture.h"
#include "support/widget_grab.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The fixture for these tests. The dialog itself comes from showAnnotateDialog().
class AnnotateDialog : public ShellFixture {
protected:
    // Settling runs the first frame, so a section's opening count is already in previews on
    // return. The task is still pending: the test has to confirm or close the dialog before it
    // awaits the task, or the wait has nothing to end it.
    Task<std::optional<AnnotateResult>> open(AnnotateRequest request)
    {
        auto task = showAnnotateDialog(pages(), std::move(request));
        settle();
        return task;
    }

    // Starts as a chorus labelled "Chorus 2", so a result with other values shows what the dialog
    // changed. With editing false the request stands for adding a section, which has no remove
    // button.
    AnnotateRequest sectionRequest(int lineCount, int minimum, int maximum, bool editing = true)
    {
        AnnotateRequest request;
        SectionEditorConfig section;
        section.kind = SectionKind::chorus;
        section.label = QStringLiteral("Chorus 2");
        section.lineCount = lineCount;
        section.minLineCount = minimum;
        section.maxLineCount = maximum;
        section.isEditing = editing;
        section.previewText = [](int count) {
            if (count == 0)
                return QStringLiteral("(empty section)");
            return QStringLiteral("From \"Take me down to the paradise city\"\nThrough \"line %1\"").arg(count);
        };
        request.section = section;
        // The callback writes into the fixture, which outlives the dialog.
        request.onSectionExtentPreview = [this](int count) { previews.push_back(count); };
        return request;
    }

    // Allows deletion, as for an existing comment. The test for a new comment uses a default
    // request instead, and finds no delete button.
    static AnnotateRequest commentRequest(const QString &text, CommentStyle style = CommentStyle::plain)
    {
        AnnotateRequest request;
        request.initialCommentText = text;
        request.allowDeleteComment = true;
        request.initialCommentStyle = style;
        return request;
    }

    // Searches the whole window, as the helpers below do, and so expects one dialog at a time.
    // That is why tests settle after closing one dialog and before opening the next: the closed
    // one must be gone by then.
    StepperControl *stepper() { return root.findChild<StepperControl *>(); }
    QLineEdit *field(const char *name) { return root.findChild<QLineEdit *>(QString::fromLatin1(name)); }
    QString title() { return root.findChild<QLabel *>(QStringLiteral("dialogTitle"))->text(); }
    QStringList previewLines()
    {
        QStringList lines;
        for (const ElidedLabel *line : root.findChildren<ElidedLabel *>()) {
            // The stepper shows its value in an elided label too; leaving out its children keeps
            // "1 line" from being taken for preview text.
            if (line->parentWidget() != stepper())
                lines << line->text();
        }
        return lines;
    }
    // A label that no pill carries clicks nothing, so tests check selectedPill() afterwards where
    // the choice matters.
    void clickPill(const QString &label)
    {
        for (ChoicePill *pill : root.findChildren<ChoicePill *>()) {
            if (pill->text() == label)
                QTest::mouseClick(pill, Qt::LeftButton);
        }
        settle();
    }
    // The first pill that is selected, or null when none is.
    ChoicePill *selectedPill()
    {
        for (ChoicePill *pill : root.findChildren<ChoicePill *>()) {
            if (pill->isSelected())
                return pill;
        }
        return nullptr;
    }
    // The counts passed to the preview callback, in order and across the dialogs a test opens.
    std::vector<int> previews;
};

TEST_F(AnnotateDialog, PreviewsTheExtentAfterTheFirstFrameAndAfterEachStep)
{
    // Not through open(), which settles and would let the first frame pass before the check below.
    auto task = showAnnotateDialog(pages(), sectionRequest(1, 0, 2));
    EXPECT_TRUE(previews.empty()) << "not before the first frame";
    settle();
    EXPECT_EQ(previews, std::vector<int>{1});
    EXPECT_EQ(title(), QStringLiteral("Edit section"));
    EXPECT_EQ(stepper()->valueText(), QStringLiteral("1 line"));
    EXPECT_EQ(previewLines(),
              (QStringList{QStringLiteral("From \"Take me down to the paradise city\""), QStringLiteral("Through \"line 1\"")}));
    EXPECT_EQ(stepper()->decrementTooltip(), QStringLiteral("Covers -1"));
    EXPECT_EQ(stepper()->incrementTooltip(), QStringLiteral("Covers +1"));

    QTest::mouseClick(stepper()->decrementButton(), Qt::LeftButton);
    EXPECT_EQ(stepper()->valueText(), QStringLiteral("0 lines"));
    EXPECT_FALSE(stepper()->decrementButton()->isEnabled()) << "the minimum is 0";
    EXPECT_EQ(previewLines(), QStringList{QStringLiteral("(empty section)")});
    QTest::mouseClick(stepper()->incrementButton(), Qt::LeftButton);
    // The second click takes the count from 1 to the maximum of 2. The one after the check lands
    // on a disabled button and must add no preview.
    QTest::mouseClick(stepper()->incrementButton(), Qt::LeftButton);
    EXPECT_EQ(stepper()->valueText(), QStringLiteral("2 lines"));
    EXPECT_FALSE(stepper()->incrementButton()->isEnabled()) << "the maximum";
    QTest::mouseClick(stepper()->incrementButton(), Qt::LeftButton);
    EXPECT_EQ(previews, (std::vector<int>{1, 0, 1, 2})) << "a disabled button previews nothing";

    // From 2 down to 0 again, which makes the previews 1, 0, 1, 2, 1, 0: the six counted at the
    // end.
    QTest::mouseClick(stepper()->decrementButton(), Qt::LeftButton);
    QTest::mouseClick(stepper()->decrementButton(), Qt::LeftButton);
    // Key_Enter is the key on the number pad, which Qt reports apart from Return; with Ctrl it
    // must confirm as well.
    press(Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    const auto result = awaitTask(std::move(task));
    ASSERT_TRUE(result);
    // A section of 0 lines is a valid answer, and the label and kind come back as they went in.
    EXPECT_EQ(*result, (AnnotateResult{CommentStyle::plain, QString(), false, AnnotateMode::section, SectionKind::chorus,
                                       QStringLiteral("Chorus 2"), 0}));
    settle();
    EXPECT_EQ(previews.size(), 6u) << "closing previews nothing";
}

TEST_F(AnnotateDialog, KeysTypedAfterAStepperReachesItsEndNeverPressItsOtherButton)
{
    // Starts at 1 in a range from 0 to 3, so a single click on minus reaches the lower end.
    auto task = open(sectionRequest(1, 0, 3));
    QLineEdit *label = field("labelField");
    const auto focused = [] { return QApplication::focusWidget(); };
    ASSERT_EQ(focused(), label);

    // A click steps and leaves the focus in the label, where the typed spaces go.
    QTest::mouseClick(stepper()->decrementButton(), Qt::LeftButton);
    settle();
    ASSERT_EQ(stepper()->valueText(), QStringLiteral("0 lines"));
    EXPECT_EQ(focused(), label);
    // With the focus on the stepper, these spaces would press a button. They end up as two blanks
    // behind the label's text instead.
    press(Qt::Key_Space);
    press(Qt::Key_Space);
    EXPECT_EQ(stepper()->valueText(), QStringLiteral("0 lines"));
    EXPECT_EQ(label->text(), QStringLiteral("Chorus 2  "));

    // From the keyboard: Tab reaches plus (minus is off), Space steps up to the maximum, and the
    // spaces after it press nothing.
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), stepper()->incrementButton());
    // Three presses go from 0 to 3, which disables plus; the other two must do nothing.
    for (int i = 0; i < 5; ++i)
        press(Qt::Key_Space);
    EXPECT_EQ(stepper()->valueText(), QStringLiteral("3 lines"));
    EXPECT_FALSE(stepper()->incrementButton()->isEnabled());
    // Qt passes the focus on when the focused widget is disabled. If it landed on minus, the
    // remaining spaces would count down from 3 again.
    EXPECT_NE(focused(), stepper()->decrementButton());
    EXPECT_EQ(previews, (std::vector<int>{1, 0, 1, 2, 3}));

    press(Qt::Key_Escape);
    EXPECT_FALSE(awaitTask(std::move(task)));
}

TEST_F(AnnotateDialog, SavesTheChosenKindWithACleanLabelOnEnterInTheField)
{
    struct Case {
        QString typed;
        std::optional<QString> label;
    };
    // Blanks alone give no label at all rather than an empty one, and "  Verse 2 " loses the
    // blanks at both ends.
    for (const Case &c : {Case{QStringLiteral("    "), std::nullopt}, Case{QStringLiteral("  Verse 2 "), QStringLiteral("Verse 2")}}) {
        auto task = open(sectionRequest(1, 1, 3, false));
        EXPECT_EQ(title(), QStringLiteral("Add section"));
        EXPECT_FALSE(root.findChild<QPushButton *>(QStringLiteral("removeSectionButton")));
        ASSERT_EQ(QApplication::focusWidget(), field("labelField")) << "the label field is focused";
        EXPECT_EQ(field("labelField")->placeholderText(), QStringLiteral("e.g. Verse 2"));
        // The request fills the field with "Chorus 2", which would otherwise stay in front of the
        // typed text.
        field("labelField")->clear();
        QTest::keyClicks(field("labelField"), c.typed);
        clickPill(QStringLiteral("Bridge"));
        EXPECT_EQ(selectedPill()->text(), QStringLiteral("Bridge"));
        // The Return below has to be pressed in the field, wherever the click on the pill left the
        // focus.
        field("labelField")->setFocus();
        press(Qt::Key_Return);
        const auto result = awaitTask(std::move(task));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->sectionKind, SectionKind::bridge);
        EXPECT_EQ(result->sectionLabel, c.label);
        EXPECT_EQ(result->sectionLineCount, 1);
        // Lets the closed dialog go before the next pass searches the window for its field and
        // pills.
        settle();
    }
}

TEST_F(AnnotateDialog, RemovesASectionWithItsKindAndCount)
{
    auto task = open(sectionRequest(2, 1, 3));
    QTest::mouseClick(stepper()->incrementButton(), Qt::LeftButton);
    root.findChild<QPushButton *>(QStringLiteral("removeSectionButton"))->click();
    // Removing reports the count as stepped, 2 + 1 = 3, and the kind, but drops the label although
    // the field still held one.
    EXPECT_EQ(*awaitTask(std::move(task)),
              (AnnotateResult{CommentStyle::plain, QString(), true, AnnotateMode::section, SectionKind::chorus, std::nullopt, 3}));
}

TEST_F(AnnotateDialog, SavesACommentOnOneLineAndRefusesAnEmptyOneSilently)
{
    // Three line break characters in a row between two words must come out as one space.
    auto task = open(commentRequest(QStringLiteral("Slowly\r\n\nthen build"), CommentStyle::italic));
    EXPECT_EQ(title(), QStringLiteral("Edit comment"));
    ASSERT_EQ(QApplication::focusWidget(), field("commentField"));
    EXPECT_EQ(selectedPill()->text(), QStringLiteral("Italic"));
    press(Qt::Key_Return, Qt::ControlModifier);
    // The section fields of a comment's result hold their fixed values: verse, no label and 0
    // lines.
    EXPECT_EQ(*awaitTask(std::move(task)), (AnnotateResult{CommentStyle::italic, QStringLiteral("Slowly then build"), false,
                                                           AnnotateMode::comment, SectionKind::verse, std::nullopt, 0}));
    settle();

    auto empty = open(AnnotateRequest{});
    EXPECT_EQ(title(), QStringLiteral("Add comment"));
    EXPECT_FALSE(root.findChild<QPushButton *>(QStringLiteral("deleteButton")));
    // Blanks count as empty. Return, Ctrl+Return and the button are then tried in turn, since each
    // is a way to confirm.
    QTest::keyClicks(field("commentField"), QStringLiteral("   "));
    press(Qt::Key_Return);
    press(Qt::Key_Return, Qt::ControlModifier);
    root.findChild<QPushButton *>(QStringLiteral("confirmButton"))->click();
    settle();
    // The page underneath and the dialog.
    EXPECT_EQ(pages().size(), 2) << "refused, and the dialog stays open";
    const int labels = int(topRoute()->findChildren<QLabel *>().size());
    EXPECT_EQ(labels, 2) << "the title and the field's label: no message";
    // Typed behind the three blanks still in the field, which saving trims off.
    QTest::keyClicks(field("commentField"), QStringLiteral("Half time"));
    press(Qt::Key_Return);
    const auto typed = awaitTask(std::move(empty));
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->commentText, QStringLiteral("Half time"));
    EXPECT_EQ(typed->commentStyle, CommentStyle::plain);
}

TEST_F(AnnotateDialog, DeletesTheCommentAsTypedWithItsStyle)
{
    auto task = open(commentRequest(QStringLiteral(" Half time ")));
    clickPill(QStringLiteral("Box"));
    EXPECT_EQ(selectedPill()->text(), QStringLiteral("Box"));
    root.findChild<QPushButton *>(QStringLiteral("deleteButton"))->click();
    // Deleting hands the text back untouched, blanks included, unlike saving. The style is the
    // newly picked one, not the plain one the dialog opened with.
    EXPECT_EQ(*awaitTask(std::move(task)), (AnnotateResult{CommentStyle::box, QStringLiteral(" Half time "), true, AnnotateMode::comment,
                                                           SectionKind::verse, std::nullopt, 0}));
}

TEST_F(AnnotateDialog, EscAndTheBarrierCloseWithoutAResult)
{
    auto cancelled = open(sectionRequest(1, 1, 2));
    press(Qt::Key_Escape);
    EXPECT_EQ(awaitTask(std::move(cancelled)), std::nullopt);
    settle();
    auto dismissed = open(commentRequest(QStringLiteral("Tacet")));
    clickBarrier();
    EXPECT_EQ(awaitTask(std::move(dismissed)), std::nullopt);
    settle();
    EXPECT_EQ(pages().size(), 1);
    // The 1 comes from opening the section dialog; the comment dialog adds nothing, having no
    // extent.
    EXPECT_EQ(previews, std::vector<int>{1}) << "closing previews nothing";
}

// The dialog at the shell's usual window and at a narrow one: everything inside the panel, long
// preview lines cut with an ellipsis rather than widening the dialog.
TEST_F(AnnotateDialog, FitsItsWindow)
{
    for (const QSize window : {QSize(1000, 700), QSize(480, 640)}) {
        root.resize(window);
        settle();
        const QString size = QStringLiteral("%1x%2").arg(window.width()).arg(window.height());

        AnnotateRequest request = sectionRequest(1, 0, 4);
        // Replaces the helper's text with a line of 23 characters repeated 6 times, 138 in all,
        // too long for the panel at either window size.
        request.section->previewText = [](int) {
            return QStringLiteral("From \"%1\"\nThrough \"end\"").arg(QStringLiteral("a very long lyric line ").repeated(6));
        };
        auto section = open(request);
        expectPanelFits(topRoute(), root);
        const auto lines = root.findChildren<ElidedLabel *>();
        ASSERT_FALSE(lines.empty());
        // One cut label is enough: the second preview line and the stepper's value are short and
        // may fit whole.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const ElidedLabel *line) { return line->isElided(); }));
        saveWidgetGrab(root, QStringLiteral("annotate_section_") + size);
        press(Qt::Key_Escape);
        // Finished before the next request opens, so that the panel measured and pictured is the
        // only one in the window.
        awaitTask(std::move(section));
        settle();

        auto comment = open(commentRequest(QStringLiteral("Half time feel, brushes"), CommentStyle::box));
        expectPanelFits(topRoute(), root);
        saveWidgetGrab(root, QStringLiteral("annotate_comment_") + size);
        press(Qt::Key_Escape);
        awaitTask(std::move(comment));
        settle();
    }
}

} // namespace
