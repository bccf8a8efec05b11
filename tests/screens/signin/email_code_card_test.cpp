/*
 * Tests the card for a six-digit code on its own in a plain window. The callbacks in its inputs
 * only record codes, cancels and resends, so no verification runs: a test plays the owner's part
 * by calling setInputs() with a busy or a failed state. Each action is followed by settle(), and
 * pictures are taken after the card has been fitted to its width again.
 */
#include "screens/signin/email_code_card.h"

#include "shell/widgets/error_details_expander.h"
#include "shell/widgets/progress_spinner.h"

#include "fakes/virtual_clock.h"
#include "support/widget_grab.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class EmailCodeCardTest : public ::testing::Test {
protected:
    EmailCodeCard::Inputs inputs(bool busy = false, std::optional<QString> error = std::nullopt,
                                 std::optional<QString> detail = std::nullopt)
    {
        // The callbacks write into the fixture, so the card must not call them after the fixture
        // is gone.
        return EmailCodeCard::Inputs{QStringLiteral("bo@example.test"), busy, true,
                                     [this](const QString &code) { submitted << code; },
                                     [this] { ++cancels; }, [this] { ++resends; }, std::move(error), std::move(detail)};
    }

    void SetUp() override
    {
        card = new EmailCodeCard(inputs(), clock, &window);
        fitCard();
        window.show();
        QApplication::setActiveWindow(&window);
        // A widget has the keyboard focus only in an active window, so the focus checks depend on
        // this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        settle();
    }

    // The width of the account strip that shows the card, and the height the card asks for.
    void fitCard()
    {
        // The height of wrapped text depends on the width, so heightForWidth() is preferred and
        // sizeHint() is used only where the card has none. With a margin of 16 on each side, the
        // window becomes 328 + 32 = 360 wide.
        const int height = card->hasHeightForWidth() ? card->heightForWidth(kStripWidthPx) : card->sizeHint().height();
        card->setGeometry(16, 16, kStripWidthPx, height);
        window.resize(kStripWidthPx + 32, height + 32);
    }
    void grab(const QString &name)
    {
        fitCard();
        settle();
        saveWidgetGrab(window, name);
    }

    static constexpr int kStripWidthPx = 328;

    static void settle()
    {
        // The second pass handles events that the first one caused.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    QPushButton *button(const QString &text) const
    {
        for (QPushButton *candidate : card->findChildren<QPushButton *>())
            if (candidate->text() == text)
                return candidate;
        // A text that matches no button yields the submit button, not null, so labels must be
        // given exactly.
        return card->findChild<QPushButton *>(QStringLiteral("submitCode"));
    }
    void typeAndEnter(const QString &code)
    {
        card->codeField()->clear();
        QTest::keyClicks(card->codeField(), code);
        QTest::keyClick(card->codeField(), Qt::Key_Return);
        settle();
    }

    VirtualClock clock;
    // Declared after clock and therefore destroyed before it, so the card inside the window never
    // outlives its clock.
    QWidget window;
    EmailCodeCard *card = nullptr;
    QStringList submitted;
    int cancels = 0;
    int resends = 0;
};

} // namespace

TEST_F(EmailCodeCardTest, OnlySixDigitsAreSubmitted)
{
    EXPECT_TRUE(card->codeField()->hasFocus()) << "focused when shown";
    grab(QStringLiteral("email_code_card"));
    // One digit short: the card must answer with its own message and leave the submit callback
    // alone.
    typeAndEnter(QStringLiteral("12345"));
    EXPECT_EQ(card->errorText()->text(), "Enter the 6-digit code.");
    EXPECT_TRUE(submitted.isEmpty());
    // The letter is dropped and the six digits remain. The list then holds only this code, which
    // shows again that the short one was not submitted.
    typeAndEnter(QStringLiteral("12a3456"));
    EXPECT_EQ(card->codeField()->text(), "123456") << "digits only, six at most";
    EXPECT_EQ(submitted, QStringList{"123456"});
    EXPECT_FALSE(card->errorText()->isVisible());
}

TEST_F(EmailCodeCardTest, AVerificationLocksTheCardAndAWrongCodeTakesTheFocusBack)
{
    typeAndEnter(QStringLiteral("111111"));
    // Stands for the owner's reaction to the submitted code; the recording callback does not make
    // the card busy.
    card->setInputs(inputs(true));
    settle();
    EXPECT_TRUE(card->codeField()->isReadOnly());
    EXPECT_FALSE(button(QStringLiteral("Cancel"))->isEnabled());
    EXPECT_FALSE(button(QStringLiteral("Resend code"))->isEnabled());
    QPushButton *submit = card->findChild<QPushButton *>(QStringLiteral("submitCode"));
    EXPECT_FALSE(submit->isEnabled());
    EXPECT_TRUE(submit->findChild<ProgressSpinner *>()->isVisible());
    grab(QStringLiteral("email_code_card_busy"));
    // The one code from the start of the test must remain the only one.
    QTest::keyClick(card->codeField(), Qt::Key_Return);
    EXPECT_EQ(submitted.size(), 1) << "nothing more while verifying";

    // Takes the focus off the field first, so that finding it there afterwards shows the card
    // moved it back.
    button(QStringLiteral("Resend code"))->setFocus();
    card->setInputs(inputs(false, QStringLiteral("That code didn't match. 1 try left."), QStringLiteral("[wrong_code] 1")));
    settle();
    EXPECT_TRUE(card->codeField()->hasFocus());
    EXPECT_EQ(card->codeField()->text(), "111111") << "the typed code stays";
    EXPECT_EQ(card->errorText()->text(), "That code didn't match. 1 try left.");
    EXPECT_NE(card->findChild<ErrorDetailsExpander *>(), nullptr);
    EXPECT_TRUE(button(QStringLiteral("Resend code"))->isEnabled());
    grab(QStringLiteral("email_code_card_wrong_code"));

    // Both buttons were disabled while busy, so these clicks also show that their callbacks work
    // again.
    QTest::mouseClick(button(QStringLiteral("Cancel")), Qt::LeftButton);
    QTest::mouseClick(button(QStringLiteral("Resend code")), Qt::LeftButton);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(resends, 1);
}
