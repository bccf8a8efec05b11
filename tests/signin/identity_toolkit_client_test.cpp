/*
 * Drives the REST identity client against a fake service and a virtual clock. Several tests set
 * one refresh answer on the fake, call the client and check the session or the exception that
 * comes out; the sign-in test lets the fake keep accounts instead, so its later steps build on the
 * earlier ones. Time moves only when a test advances the clock, which makes expiry and the timeout
 * exact to the millisecond.
 */
#include "common/errors.h"
#include "signin/auth_error_codes.h"
#include "signin/identity_toolkit_client.h"

#include "fakes/fake_identity_service.h"
#include "fakes/unsigned_token.h"
#include "fakes/virtual_clock.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"
#include "support/started_task.h"

#include <gtest/gtest.h>

namespace {

class IdentityToolkitClientTest : public ::testing::Test {
protected:
    // Refresh answers this, whatever is asked.
    void answerRefreshWith(int status, const QByteArray &body)
    {
        identity.refreshAnswer = FakeHttpResponse{status, body};
    }

    // Hands the exception of a failing refresh back, so that the caller can compare code and
    // message. A refresh that succeeds is recorded as a failure and gives an exception with empty
    // texts; an exception of another type passes through.
    IdentityToolkitException refreshFailure()
    {
        try {
            awaitTask(client.refresh(QStringLiteral("any")));
        } catch (const IdentityToolkitException &error) {
            return error;
        }
        ADD_FAILURE() << "refresh did not fail";
        return {QString(), QString()};
    }

    // The clock comes first: the fake holds its address, and the client is built from the fake's
    // URLs, so this order of construction has to stay.
    VirtualClock clock;
    FakeIdentityService identity{&clock};
    IdentityToolkitClient client{FakeIdentityService::kApiKey, identity.identityToolkit(), identity.tokenRefresh(), clock};
};

} // namespace

TEST_F(IdentityToolkitClientTest, ARefreshPostsTheFormWithTheKeyAndReadsTheNewSession)
{
    const QString refreshToken = identity.addAccount({QStringLiteral("uid-7"), false, QStringLiteral("g-7")});
    const IdentitySession session = awaitTask(client.refresh(refreshToken));
    EXPECT_EQ(session.userId(), "uid-7");
    EXPECT_NE(session.refreshToken(), refreshToken);
    EXPECT_FALSE(session.isAnonymous());
    EXPECT_EQ(session.email(), std::nullopt) << "a refresh returns no profile";
    // The clock has not moved since the call, so one hour of lifetime gives exactly now +
    // 3'600'000 ms.
    EXPECT_EQ(session.expiresAtMillis(), clock.nowUtcMillis() + 3'600'000);

    const FakeHttpRequest sent = identity.server.requestsTo(QStringLiteral("/v1/token")).constLast();
    EXPECT_EQ(sent.headers.value("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(sent.query().queryItemValue(QStringLiteral("key")), FakeIdentityService::kApiKey);
    EXPECT_EQ(sent.form().queryItemValue(QStringLiteral("refresh_token"), QUrl::FullyDecoded), refreshToken);
}

TEST_F(IdentityToolkitClientTest, TheLifetimeIsReadAsANumberOrTextAndIsAnHourOtherwise)
{
    // The texts are pasted in as raw JSON, so both a string and a number occur. "120" as text
    // gives now + 120'000 ms; null, an unreadable text and a missing member fall back to 3600
    // seconds.
    const struct {
        const char *expiresIn;
        qint64 seconds;
    } cases[] = {{R"("3600")", 3600}, {"3600", 3600}, {R"("120")", 120}, {"null", 3600}, {R"("soon")", 3600}, {"", 3600}};
    for (const auto &c : cases) {
        // An empty text in the table leaves the member out of the answer altogether.
        const QByteArray member = *c.expiresIn ? QByteArray(R"(, "expires_in": )") + c.expiresIn : QByteArray();
        answerRefreshWith(200, R"({"user_id": "u", "id_token": "i", "refresh_token": "r")" + member + "}");
        EXPECT_EQ(awaitTask(client.refresh(QStringLiteral("r"))).expiresAtMillis(), clock.nowUtcMillis() + c.seconds * 1000)
            << c.expiresIn;
    }
}

TEST_F(IdentityToolkitClientTest, ErrorAnswersSplitIntoCodeAndDetail)
{
    // A message splits at its first colon and both halves are trimmed: "TOO_MANY : wait : a bit "
    // gives the code TOO_MANY and the detail "wait : a bit". Without a colon the text serves as
    // both. A JSON object without a message, or an empty body, gives the HTTP status as both. A
    // body that is not a JSON object counts as a network failure, not as a refusal.
    const struct {
        int status;
        QByteArray body;
        QString code;
        QString message;
    } cases[] = {
        {400, R"({"error": {"message": "INVALID_REFRESH_TOKEN"}})", "INVALID_REFRESH_TOKEN", "INVALID_REFRESH_TOKEN"},
        {400, R"({"error": {"message": "TOO_MANY : wait : a bit "}})", "TOO_MANY", "wait : a bit"},
        {403, R"({"error": {"code": 403}})", "HTTP 403", "HTTP 403"},
        {500, "", "HTTP 500", "HTTP 500"},
        {502, "<html>Bad gateway</html>", "network-request-failed", "Unexpected non-JSON response (HTTP 502)"},
        {400, R"(["INVALID"])", "network-request-failed", "Unexpected non-JSON response (HTTP 400)"},
        // A refusal of a sign-in that asked for the credential back comes as a 200 with "errorMessage".
        {200, R"({"errorMessage": "FEDERATED_USER_ID_ALREADY_LINKED", "providerId": "google.com"})", "FEDERATED_USER_ID_ALREADY_LINKED",
         "FEDERATED_USER_ID_ALREADY_LINKED"},
        {200, R"({"errorMessage": "EMAIL_EXISTS : taken", "email": "a@example.test"})", "EMAIL_EXISTS", "taken"},
    };
    for (const auto &c : cases) {
        answerRefreshWith(c.status, c.body);
        const IdentityToolkitException error = refreshFailure();
        EXPECT_EQ(error.code(), c.code) << c.body.toStdString();
        EXPECT_EQ(error.message(), c.message) << c.body.toStdString();
    }
}

TEST_F(IdentityToolkitClientTest, AnAnswerWithoutTheTokensIsNoServiceRefusal)
{
    // A member of the wrong type is as bad as a missing one: id_token is a number here, and the
    // status 200 does not make up for it.
    answerRefreshWith(200, R"({"user_id": "u", "id_token": 3, "refresh_token": "r"})");
    EXPECT_THROW(awaitTask(client.refresh(QStringLiteral("r"))), StateError);
}

TEST_F(IdentityToolkitClientTest, NoAnswerWithinThirtySecondsIsANetworkFailureWithoutTheKey)
{
    identity.refreshAnswer = FakeHttpResponse{.silent = true};
    StartedTask<IdentitySession> refresh(client.refresh(QStringLiteral("r")));
    // The request has to reach the fake before the clock moves; otherwise the timeout might not be
    // running yet and the advance would be lost on it.
    ASSERT_TRUE(processEventsUntil([&] { return identity.refreshCount() == 1; }));
    // At 29'999 ms the request is still open and one more millisecond ends it, which pins the
    // limit to 30 seconds.
    clock.advance(std::chrono::milliseconds(29'999));
    processPendingEvents();
    EXPECT_FALSE(refresh.done());
    clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(refresh.finish());
    const auto error = refresh.failure<IdentityToolkitException>();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), "network-request-failed");

    // A refused connection names the address without its query.
    identity.server.stopListening();
    IdentityToolkitClient closed{FakeIdentityService::kApiKey, identity.identityToolkit(), QUrl(QStringLiteral("http://127.0.0.1:1/t")), clock};
    try {
        awaitTask(closed.refresh(QStringLiteral("r")));
        ADD_FAILURE() << "no failure";
    } catch (const IdentityToolkitException &failure) {
        EXPECT_EQ(failure.code(), "network-request-failed");
        // The key travels in the query of the request, so an error text that quoted the whole URL
        // would carry it into the log.
        EXPECT_FALSE(failure.message().contains(FakeIdentityService::kApiKey)) << failure.message().toStdString();
    }
}

TEST_F(IdentityToolkitClientTest, SignInsEndInASessionOfTheRightAccount)
{
    const IdentitySession guest = awaitTask(client.signUpAnonymously());
    EXPECT_TRUE(guest.isAnonymous());

    const QString googleToken = unsignedToken({{"sub", "g-1"}, {"email", "ann@example.test"}, {"name", "Ann"}});
    // The guest's ID token turns the sign-in into a link: the guest account gains the Google
    // subject and keeps its uid. With std::nullopt, as below, the same Google token signs in to
    // the account that holds the subject.
    const IdentitySession linked = awaitTask(client.signInWithGoogleIdToken(googleToken, guest.idToken()));
    EXPECT_EQ(linked.userId(), guest.userId()) << "a link keeps the account";
    EXPECT_FALSE(linked.isAnonymous());
    EXPECT_EQ(linked.email(), QStringLiteral("ann@example.test"));
    EXPECT_EQ(linked.displayName(), QStringLiteral("Ann"));

    const IdentitySession again = awaitTask(client.signInWithGoogleIdToken(googleToken, std::nullopt));
    EXPECT_EQ(again.userId(), guest.userId());

    // The subject g-1 now belongs to the first account, so a second guest cannot link it.
    const IdentitySession otherGuest = awaitTask(client.signUpAnonymously());
    try {
        awaitTask(client.signInWithGoogleIdToken(googleToken, otherGuest.idToken()));
        ADD_FAILURE() << "a claimed credential was linked";
    } catch (const IdentityToolkitException &error) {
        EXPECT_EQ(portableAuthCode(error.code()), "credential-already-in-use");
    }

    const IdentitySession byCode = awaitTask(client.signInWithCustomToken(QStringLiteral("custom:bo@example.test")));
    EXPECT_FALSE(byCode.isAnonymous());
    EXPECT_EQ(byCode.email(), QStringLiteral("bo@example.test"));
    EXPECT_TRUE(identity.accounts().contains(byCode.userId()));
}

TEST(AuthErrorCodes, ServiceTextsMapToPortableCodes)
{
    // The last row shows the fallback: an unknown text is put in lower case with hyphens for
    // underscores. A code that is already portable comes out unchanged.
    const struct {
        const char *service;
        const char *portable;
    } cases[] = {
        {"FEDERATED_USER_ID_ALREADY_LINKED", "credential-already-in-use"},
        {"EMAIL_EXISTS", "email-already-in-use"},
        {"INVALID_IDP_RESPONSE", "invalid-credential"},
        {"USER_DISABLED", "user-disabled"},
        {"TOO_MANY_ATTEMPTS_TRY_LATER", "too-many-requests"},
        {"network-request-failed", "network-request-failed"},
        {"SOMETHING_NEW", "something-new"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(portableAuthCode(QString::fromLatin1(c.service)), c.portable) << c.service;
}
