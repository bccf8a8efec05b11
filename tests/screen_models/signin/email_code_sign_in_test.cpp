/*
 * Checks signing in with an emailed code: the input rules for addresses and codes, when the code
 * field takes the focus back, and the dialog model that sends the code. The first two are plain
 * functions of their arguments. The model takes a send function, which the test replaces with one
 * that waits for an answer it controls. A submit returns the trimmed address on success; otherwise
 * it returns nothing and leaves the reason in the state.
 */
#include "screen_models/signin/email_code_sign_in.h"

#include "common/async/fill_once.h"
#include "sync/account/auth_exception.h"

#include "support/event_loop.h"
#include "support/qt_printers.h"
#include "support/started_task.h"

#include <gtest/gtest.h>

TEST(EmailCodeSignIn, AddressesAndCodesAreCheckedTrimmed)
{
    // Trimming comes first, so an address of spaces counts as missing and not as malformed.
    const std::vector<std::pair<QString, std::optional<QString>>> addresses{
        {QStringLiteral("   "), QStringLiteral("Enter an email address.")},
        {QStringLiteral("abc"), QStringLiteral("Enter a valid email address.")},
        {QStringLiteral(" ann@example.test "), std::nullopt},
    };
    for (const auto &[address, problem] : addresses)
        EXPECT_EQ(emailAddressProblem(address), problem) << address.toStdString();

    // After trimming, exactly six digits must remain. "12 456" and "+12345" also have six
    // characters, but a space inside or a sign makes them invalid, though the latter would parse
    // as a number.
    const std::vector<std::pair<QString, std::optional<QString>>> codes{
        {QStringLiteral("12345"), std::nullopt},
        {QStringLiteral(" 123456 "), QStringLiteral("123456")},
        {QStringLiteral("1234567"), std::nullopt},
        {QStringLiteral("12 456"), std::nullopt},
        {QStringLiteral("+12345"), std::nullopt},
    };
    for (const auto &[typed, code] : codes)
        EXPECT_EQ(submittableEmailCode(typed), code) << typed.toStdString();
}

TEST(EmailCodeSignIn, TheCodeFieldTakesTheFocusBackAfterAVerificationOrANewError)
{
    const QString wrong = QStringLiteral("That code didn't match. 1 try left.");
    struct Case {
        // The function compares the state before and after an update. An error counts when it is
        // new, so the same text given again does not pull the focus away from where the user went.
        bool wasBusy;
        bool busy;
        std::optional<QString> before;
        std::optional<QString> after;
        bool reclaims;
    };
    const std::vector<Case> cases{
        {true, false, std::nullopt, wrong, true},  // a verification ended in an error
        {false, false, std::nullopt, wrong, true}, // a resend failed
        {false, false, wrong, wrong, false},       // the same error given again
        {false, false, wrong, std::nullopt, false},
        {false, true, std::nullopt, std::nullopt, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(codeFieldReclaimsFocus(c.wasBusy, c.busy, c.before, c.after), c.reclaims)
            << c.wasBusy << c.busy << c.before.value_or("-").toStdString() << c.after.value_or("-").toStdString();
}

TEST(EmailCodeDialogModel, SendsOnceAtATimeAndKeepsFailuresOpen)
{
    QStringList sent;
    FillOnce<void> answer;
    // The answer is captured by reference, so a send waits on whichever FillOnce is current when
    // it starts. This lets the later rounds put in a new one.
    EmailCodeDialogModel model([&sent, &answer](QString address) -> Task<> {
        sent << address;
        Task<> answered = answer.wait();
        co_await answered;
    });

    // A blank address is refused before the send function is called, which the empty list shows.
    EXPECT_EQ(awaitTask(model.submit(QStringLiteral("  "))), std::nullopt);
    EXPECT_EQ(model.state().value().error, "Enter an email address.");
    EXPECT_TRUE(sent.isEmpty());

    // Started but not finished: the model stays busy until the answer comes, and an error from the
    // attempt before is cleared at the start.
    StartedTask<std::optional<QString>> first(model.submit(QStringLiteral(" bo@example.test ")));
    EXPECT_TRUE(model.state().value().busy);
    EXPECT_EQ(model.state().value().error, std::nullopt);
    EXPECT_EQ(awaitTask(model.submit(QStringLiteral("bo@example.test"))), std::nullopt) << "busy: the second press does nothing";
    // The message of an AuthException is fit to show and goes into the state with its detail, and
    // busy ends so that the user can try again.
    answer.fail(std::make_exception_ptr(AuthException(QStringLiteral("Too many codes."), QStringLiteral("[rate_limited] 429"))));
    ASSERT_TRUE(first.finish());
    EXPECT_EQ(*first.value(), std::nullopt);
    EXPECT_EQ(sent, QStringList{"bo@example.test"});
    EXPECT_EQ(model.state().value(), (EmailCodeDialogModel::State{QStringLiteral("Too many codes."), QStringLiteral("[rate_limited] 429"), false}));

    // A FillOnce takes one outcome, so the next round needs a fresh one, set before the submit
    // that will wait on it.
    answer = FillOnce<void>();
    StartedTask<std::optional<QString>> second(model.submit(QStringLiteral("bo@example.test")));
    // Any other failure gets a general message without detail, so the raw "socket closed" does not
    // reach the dialog.
    answer.fail(std::make_exception_ptr(std::runtime_error("socket closed")));
    ASSERT_TRUE(second.finish());
    EXPECT_EQ(model.state().value(), (EmailCodeDialogModel::State{QStringLiteral("Couldn't send the code. Try again."), std::nullopt, false}));

    answer = FillOnce<void>();
    StartedTask<std::optional<QString>> third(model.submit(QStringLiteral("bo@example.test")));
    answer.fill();
    ASSERT_TRUE(third.finish());
    EXPECT_EQ(*third.value(), "bo@example.test");
    // Success leaves the default state, so the error of the second attempt is gone as well.
    EXPECT_EQ(model.state().value(), EmailCodeDialogModel::State{});
}
