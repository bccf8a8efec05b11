/*
 * Tests the dialog that asks for an email address and stays open until the address has been sent.
 * SetUp() opens it through a coroutine whose send callback notes the address and then waits on
 * answer, so a test decides with fill() or fail() when and how the sending ends. The dialog's
 * final answer arrives in result. The tests cover refused input, a pending send, a failed one,
 * cancelling and a narrow window.
 */
#include "screens/signin/email_code_dialog.h"

#include "common/async/fill_once.h"
#include "screens/signin/busy_button_content.h"
#include "shell/dialogs/form_dialog.h"
#include "shell/widgets/error_details_expander.h"
#include "shell/widgets/progress_spinner.h"
#include "sync/account/auth_exception.h"

#include "support/shell_fixture.h"
#include "support/widget_grab.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// The outer optional stays empty while the dialog is open. Once it has closed, the inner one holds
// the address, or nothing after a cancel. The pointer, host and clock must outlive the returned
// task.
Task<> showEmailDialogAndNote(ModalLayerHost &host, Clock &clock, EmailCodeDialogModel::Send send,
                              std::optional<std::optional<QString>> *result)
{
    *result = co_await showEmailCodeDialog(host, clock, std::move(send));
}

class EmailCodeDialogTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        shown = showEmailDialogAndNote(pages(), clock, [this](QString address) -> Task<> {
            sent << address;
            // Keeps the send pending until the test fills or fails answer.
            Task<> answered = answer.wait();
            co_await answered;
        }, &result);
        settle();
        ASSERT_NE(dialog(), nullptr);
    }

    // The dialog goes with the pages; its answer reaches this fixture before the fixture goes.
    void TearDown() override
    {
        ShellFixture::TearDown();
        settle();
    }

    EmailCodeDialog *dialog() const { return root.findChild<EmailCodeDialog *>(); }
    QLineEdit *field() const { return dialog()->addressField(); }
    QLabel *errorText() const { return dialog()->findChild<QLabel *>(QStringLiteral("emailAddressError")); }
    void type(const QString &text)
    {
        field()->setText(text);
        settle();
    }

    QStringList sent;
    FillOnce<void> answer;
    std::optional<std::optional<QString>> result;
    // Holds the running dialog coroutine. It is declared after result, which the coroutine writes
    // to, and so is destroyed first.
    Task<> shown;
};

} // namespace

TEST_F(EmailCodeDialogTest, RefusesABlankOrInvalidAddressWithoutSending)
{
    EXPECT_TRUE(field()->hasFocus());
    saveWidgetGrab(root, QStringLiteral("email_code_dialog"));
    const std::vector<std::pair<QString, QString>> refusals{{QStringLiteral("   "), QStringLiteral("Enter an email address.")},
                                                            {QStringLiteral("abc"), QStringLiteral("Enter a valid email address.")}};
    // Both addresses go into the same open dialog, so the second round also shows that the message
    // is replaced.
    for (const auto &[typed, refusal] : refusals) {
        type(typed);
        press(Qt::Key_Return);
        EXPECT_TRUE(errorText()->isVisible());
        EXPECT_EQ(errorText()->text(), refusal);
    }
    saveWidgetGrab(root, QStringLiteral("email_code_dialog_invalid"));
    EXPECT_TRUE(sent.isEmpty());
    // Still empty on the outside, which means that the dialog has given no answer yet.
    EXPECT_FALSE(result);
}

TEST_F(EmailCodeDialogTest, CtrlEnterTwiceSendsOnceAndTheDialogWaitsForTheAnswer)
{
    // The blanks at both ends must be gone from the address that is sent and from the one
    // returned.
    type(QStringLiteral(" bo@example.test "));
    press(Qt::Key_Return, Qt::ControlModifier);
    // Arrives while the first send is still waiting, so it must not start another.
    press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(sent, QStringList{"bo@example.test"});
    EXPECT_TRUE(field()->isReadOnly());
    EXPECT_TRUE(dialog()->confirmContent()->spinner()->isVisible());
    saveWidgetGrab(root, QStringLiteral("email_code_dialog_sending"));
    press(Qt::Key_Escape);
    clickBarrier();
    EXPECT_NE(dialog(), nullptr) << "a send in flight cannot be cancelled";

    // Ends the send successfully, which is what closes the dialog and delivers the address.
    answer.fill();
    settle();
    EXPECT_EQ(dialog(), nullptr);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, "bo@example.test");
}

TEST_F(EmailCodeDialogTest, AFailedSendStaysOpenWithItsMessageAndDetails)
{
    type(QStringLiteral("bo@example.test"));
    press(Qt::Key_Return);
    // The first text of the exception is expected as the visible error, the second only in the
    // expandable details.
    answer.fail(std::make_exception_ptr(AuthException(QStringLiteral("Server didn't respond in time - check your connection and try again."),
                                                      QStringLiteral("EmailCodeAuthException(timeout)"))));
    settle();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(errorText()->text(), "Server didn't respond in time - check your connection and try again.");
    EXPECT_FALSE(field()->isReadOnly());
    EXPECT_EQ(field()->text(), "bo@example.test") << "the address is kept to correct it";
    auto *details = dialog()->findChild<ErrorDetailsExpander *>();
    ASSERT_NE(details, nullptr);
    // The details are opened as a person would open them, before their text is read and the
    // picture is taken.
    details->setExpanded(true);
    settle();
    EXPECT_EQ(details->detailsLabel()->text(), "EmailCodeAuthException(timeout)");
    saveWidgetGrab(root, QStringLiteral("email_code_dialog_failed"));

    // No send is pending any more, so Escape may close the dialog again, but a click on the
    // barrier still may not.
    clickBarrier();
    EXPECT_NE(dialog(), nullptr) << "a click beside the dialog does not close it";
    press(Qt::Key_Escape);
    EXPECT_EQ(dialog(), nullptr);
    ASSERT_TRUE(result);
    // The outer optional is filled and the inner one empty: the dialog was closed without an
    // address, although the field still held one.
    EXPECT_EQ(*result, std::nullopt);
}

TEST_F(EmailCodeDialogTest, ANarrowWindowShowsTheWholeDialogWithItsError)
{
    // The dialog from SetUp() was opened before the window became narrow, so it is closed and a
    // new one is opened at 420 wide.
    press(Qt::Key_Escape);
    ASSERT_EQ(dialog(), nullptr);
    root.resize(420, 640);
    settle();
    // The first dialog has already filled result, so the second needs its own. Both locals must
    // live until that dialog has closed, which is why the test ends with Escape.
    std::optional<std::optional<QString>> narrowResult;
    Task<> narrow = showEmailDialogAndNote(pages(), clock, [](QString) -> Task<> { co_return; }, &narrowResult);
    settle();
    ASSERT_NE(dialog(), nullptr);
    ASSERT_TRUE(root.findChild<FormDialog *>()->isFullScreen());
    type(QStringLiteral("abc"));
    press(Qt::Key_Return);
    saveWidgetGrab(root, QStringLiteral("email_code_dialog_narrow"));
    // Positions are mapped into root, since each widget's own geometry is relative to its parent.
    for (QWidget *shown : std::initializer_list<QWidget *>{field(), errorText()}) {
        const QRect inRoot(shown->mapTo(&root, QPoint(0, 0)), shown->size());
        EXPECT_TRUE(root.rect().contains(inRoot)) << shown->objectName().toStdString();
    }
    // A wrapped label needs the height that belongs to its actual width; anything less would cut
    // off lines.
    EXPECT_GE(errorText()->height(), errorText()->heightForWidth(errorText()->width())) << "the error is not cut";
    press(Qt::Key_Escape);
    EXPECT_TRUE(narrowResult);
}
