/*
 * Talks to a fake code service over HTTP to check sending a code, trading it for a custom token,
 * and turning refusals into sentences a user can read. Refusals arrive as one exception type
 * holding a status, an error name and sometimes the tries left. A virtual clock drives the
 * timeout, so its 30 seconds pass without real waiting.
 */
#include "signin/email_code_auth_client.h"

#include "fakes/fake_email_code_service.h"
#include "fakes/virtual_clock.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"
#include "support/started_task.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

const QString kBo = QStringLiteral("bo@example.test");

class EmailCodeAuthClientTest : public ::testing::Test {
protected:
    // Gives the exception of a failed verify, or nothing if it succeeded or failed with another
    // type. It uses EXPECT because the fatal ASSERT macros need a function that returns void.
    std::optional<EmailCodeAuthException> verifyFailure(const QString &code)
    {
        StartedTask<QString> verify(client.verify(std::nullopt, code, kBo));
        EXPECT_TRUE(verify.finish());
        return verify.failure<EmailCodeAuthException>();
    }

    VirtualClock clock;
    // The client is built from the service's address, so the service is declared before it, and
    // the clock before both.
    FakeEmailCodeService service{&clock};
    EmailCodeAuthClient client{service.base(), clock};
};

} // namespace

TEST_F(EmailCodeAuthClientTest, ACodeIsSentAndTradedForACustomToken)
{
    awaitTask(client.send(kBo));
    // A copy, since later calls add to the list of requests.
    const FakeHttpRequest sent = service.server.requests.constLast();
    EXPECT_EQ(sent.headers.value("content-type"), "application/json");
    EXPECT_EQ(sent.body, R"({"email":"bo@example.test"})");

    // A wrong try does not use up the code: two tries remain and the right code is accepted next.
    const auto wrong = verifyFailure(QStringLiteral("000000"));
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->friendlyMessage(), "That code didn't match. 2 tries left.");

    EXPECT_EQ(awaitTask(client.verify(std::nullopt, FakeEmailCodeService::kCode, kBo)), "custom:bo@example.test");
    EXPECT_FALSE(service.server.requests.constLast().headers.contains("authorization"));

    awaitTask(client.send(kBo));
    awaitTask(client.verify(QStringLiteral("guest-id-token"), FakeEmailCodeService::kCode, kBo));
    EXPECT_EQ(service.server.requests.constLast().headers.value("authorization"), "Bearer guest-id-token")
        << "only a guest upgrade carries the guest's token";
}

TEST_F(EmailCodeAuthClientTest, RefusalsAndSilenceReadAsTheServiceMeantThem)
{
    // The body is plain text without an error name, so the name falls back to unknown while the
    // status is kept.
    service.verifyAnswer = FakeHttpResponse{.status = 429, .body = "Slow down", .contentType = "text/plain"};
    auto failure = verifyFailure(FakeEmailCodeService::kCode);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->statusCode(), 429);
    EXPECT_EQ(failure->friendlyMessage(), "Server error (429: unknown)");
    EXPECT_STREQ(failure->what(), "EmailCodeAuthException(429 unknown)");

    service.verifyAnswer = FakeHttpResponse{200, R"({"token": "x"})"};
    // Started here and not through verifyFailure, which would give nothing for success and for a
    // foreign error alike. A reply without the expected token is an error, but not a refusal by
    // the service.
    StartedTask<QString> noToken(client.verify(std::nullopt, FakeEmailCodeService::kCode, kBo));
    ASSERT_TRUE(noToken.finish());
    EXPECT_TRUE(noToken.error());
    EXPECT_FALSE(noToken.failure<EmailCodeAuthException>());

    service.verifyAnswer = FakeHttpResponse{.silent = true};
    StartedTask<QString> silent(client.verify(std::nullopt, FakeEmailCodeService::kCode, kBo));
    ASSERT_TRUE(processEventsUntil([this] { return service.server.requests.size() == 2; }));
    // 29 seconds leave it waiting and one more ends it. Status 0 marks a failure for which no HTTP
    // answer came.
    clock.advance(29s);
    processPendingEvents();
    EXPECT_FALSE(silent.done());
    clock.advance(1s);
    ASSERT_TRUE(silent.finish());
    ASSERT_TRUE(silent.failure<EmailCodeAuthException>());
    EXPECT_EQ(silent.failure<EmailCodeAuthException>()->statusCode(), 0);
    EXPECT_EQ(silent.failure<EmailCodeAuthException>()->friendlyMessage(),
              "Server didn't respond in time - check your connection and try again.");
}

TEST(EmailCodeAuthException, EachServiceErrorHasItsSentence)
{
    // The count of tries shows only for wrong_code: 1 gives the singular, 3 the plural, and no
    // count drops that sentence. For an unlisted name the 2 is ignored, and the status and name
    // are shown instead.
    const struct {
        const char *error;
        std::optional<int> attempts;
        const char *text;
    } cases[] = {
        {"wrong_code", 1, "That code didn't match. 1 try left."},
        {"wrong_code", 3, "That code didn't match. 3 tries left."},
        {"wrong_code", std::nullopt, "That code didn't match."},
        {"invalid_email", std::nullopt, "Enter a valid email address."},
        {"invalid_code_format", std::nullopt, "Enter the 6-digit code."},
        {"code_expired", std::nullopt, "That code expired. Send a new one."},
        {"too_many_attempts", std::nullopt, "Too many wrong tries - that code is no longer valid. Send a new one."},
        {"rate_limited", std::nullopt, "Too many attempts - wait a bit and try again."},
        {"email_unavailable", std::nullopt, "Email sign-in isn't available right now. Try again later."},
        {"email_send_failed", std::nullopt, "Couldn't send the code. Try again."},
        {"email_quota_exceeded", std::nullopt, "Sign-in email is temporarily unavailable. Try again in a few minutes."},
        {"something_else", 2, "Server error (400: something_else)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EmailCodeAuthException(400, QString::fromLatin1(c.error), c.attempts).friendlyMessage(), c.text) << c.error;
}
