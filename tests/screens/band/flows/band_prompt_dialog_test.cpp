/*
 * Opens the band prompt as a join dialog and follows what is typed through capitals, code
 * extraction, validation and submission to the dialog's result. Each test calls openJoin() with
 * the answer that the submission will give, then types, presses keys and reads the error label or
 * the finished task.
 */
#include "screens/band/flows/band_prompt_dialog.h"

#include "band_rules/join_links.h"
#include "screen_models/band/flows/band_flow_texts.h"
#include "support/shell_fixture.h"
#include "support/started_task.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// Holds the running prompt and what it submitted. The second test opens the dialog twice, so
// openJoin() replaces the result and the dialog pointer, while submissions goes on counting.
class BandPromptDialogTest : public ShellFixture {
protected:
    // The join prompt over a submission that answers what the test says.
    void openJoin(std::optional<QString> answer)
    {
        BandPrompt prompt;
        prompt.title = QStringLiteral("Join a band");
        prompt.confirmLabel = QStringLiteral("Join");
        prompt.firstLabel = QStringLiteral("Band code");
        prompt.firstUpperCase = true;
        // Lets a whole join link be pasted as well as a bare code: a link that ends in join/r2wt9b
        // comes out as R2WT9B.
        prompt.firstTransform = [](const QString &typed) { return extractJoinCode(typed, QStringLiteral("stagequire.example")); };
        // Runs before asyncSubmit, so a code with a wrong character never reaches the submission.
        prompt.validator = bandFlowTexts::joinCodeProblem;
        prompt.nameLabel = QStringLiteral("Your name");
        prompt.initialName = QStringLiteral("Ana");
        // An empty answer accepts the code and closes the dialog; a text refuses it and is shown
        // under the field.
        prompt.asyncSubmit = [this, answer](QString code, QString) -> Task<std::optional<QString>> {
            ++submissions;
            lastCode = code;
            co_return answer;
        };
        result.emplace(showBandPromptDialog(pages(), clock, std::move(prompt)));
        settle();
        dialog = topRoute()->findChild<BandPromptDialog *>();
        ASSERT_NE(dialog, nullptr);
    }
    QLabel *firstError() { return dialog->findChild<QLabel *>(QStringLiteral("bandPromptFirstError")); }

    // The outer optional is empty until openJoin() runs. The inner one is the prompt's own answer,
    // which is empty when the prompt was cancelled.
    std::optional<StartedTask<std::optional<BandPromptResult>>> result;
    BandPromptDialog *dialog = nullptr;
    int submissions = 0;
    QString lastCode;
};

} // namespace

// The letters are typed one by one, so "r2-t9b" has to turn into "R2-T9B" in the field itself. The
// dash then fails the validator, and submissions stays at 0.
TEST_F(BandPromptDialogTest, TypedLettersShowInCapitalsAndACodeWithASignIsRefusedWithoutAsking)
{
    openJoin(std::nullopt);
    EXPECT_TRUE(dialog->firstField()->hasFocus());
    QTest::keyClicks(dialog->firstField(), QStringLiteral("r2-t9b"));
    EXPECT_EQ(dialog->firstField()->text(), QStringLiteral("R2-T9B"));
    press(Qt::Key_Return);
    EXPECT_TRUE(firstError()->isVisible());
    EXPECT_EQ(firstError()->text(), QStringLiteral("The band code has only letters and digits"));
    EXPECT_EQ(submissions, 0);

    QTest::keyClick(dialog->firstField(), Qt::Key_Backspace);
    settle();
    EXPECT_FALSE(firstError()->isVisible()) << "a keystroke takes the error away";
    // Escape cancels, so the task finishes with an empty answer instead of a code.
    press(Qt::Key_Escape);
    ASSERT_TRUE(result->finish());
    EXPECT_EQ(*result->value(), std::nullopt);
}

// A refusal leaves the dialog open and its task running, so another code can be tried; an accepted
// code ends both.
TEST_F(BandPromptDialogTest, ARefusalStaysUnderTheCodeAndAnAcceptedCodeCloses)
{
    openJoin(QStringLiteral("<b>No such band</b>"));
    dialog->firstField()->setText(QStringLiteral("R2WT9B"));
    press(Qt::Key_Return);
    ASSERT_TRUE(processEventsUntil([this] { return firstError()->isVisible(); }));
    EXPECT_EQ(firstError()->text(), QStringLiteral("<b>No such band</b>"));
    EXPECT_EQ(firstError()->textFormat(), Qt::PlainText) << "the service's text is drawn as written";
    EXPECT_FALSE(result->done());
    // Closes the refused dialog before the next openJoin() puts a new task in the place of this
    // one.
    press(Qt::Key_Escape);

    openJoin(std::nullopt);
    dialog->firstField()->setText(QStringLiteral("https://stagequire.example/join/r2wt9b"));
    press(Qt::Key_Return);
    ASSERT_TRUE(result->finish());
    ASSERT_TRUE(*result->value());
    // The result holds the extracted code in capitals and not the link that was entered, together
    // with the name that was filled in at the start.
    EXPECT_EQ((*result->value())->first, QStringLiteral("R2WT9B"));
    EXPECT_EQ((*result->value())->name, QStringLiteral("Ana"));
}
