/*
 * Drives a browser sign-in from the authorization request to the ID token, with a fake browser and
 * a fake OAuth server around a real listener on 127.0.0.1. The sign-in opens the browser with a
 * redirect address that names its own port, waits for the redirect there, and trades the code at
 * the token endpoint. The fake browser visits the addresses its visit function returns and keeps
 * the pages served. A virtual clock bounds the waits: 300 seconds for the browser and 30 for the
 * token request. Cancelling ends either wait, with an exception that tells a cancel from a
 * timeout.
 */
#include "common/errors.h"
#include "signin/google_loopback_sign_in.h"
#include "signin/sign_in_cancellation.h"

#include "fakes/fake_browser.h"
#include "fakes/fake_google_oauth.h"
#include "fakes/unsigned_token.h"
#include "fakes/virtual_clock.h"
#include "support/qt_printers.h"
#include "support/started_task.h"

#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

const FakeGoogleOAuth::GoogleAccount kAnn{QStringLiteral("g-ann"), QStringLiteral("ann@example.test"), QStringLiteral("Ann")};

// The loopback address the authorization request names, with a path and query of the test's.
QUrl redirectTarget(const QUrl &authorizationRequest, const QString &pathAndQuery)
{
    // The redirect address is percent-encoded inside the query, so it is fully decoded before it
    // is parsed as a URL of its own. The text is appended as it is, so an empty one gives the bare
    // address.
    return QUrl(QUrlQuery(authorizationRequest).queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded) + pathAndQuery);
}

// Makes a real TCP connection. The system completes it for a listening socket, so this works even
// while the call blocks the event loop.
bool portTakesConnections(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    return socket.waitForConnected(1000);
}

class GoogleLoopbackSignInTest : public ::testing::Test {
protected:
    // Another kind of error, or none, gives the placeholder text, so a comparison fails with
    // something readable.
    QString failureText(const StartedTask<QString> &task)
    {
        const auto error = task.failure<StateError>();
        return error ? error->message() : QStringLiteral("<no state error>");
    }

    // Reads the first address opened, so a test with several attempts must clear the list or take
    // the port while the wanted one is first.
    quint16 listenerPort() const { return quint16(redirectTarget(browser.opened.value(0), QString()).port()); }

    VirtualClock clock;
    FakeGoogleOAuth google{&clock};
    FakeBrowser browser;
    SignInCancellation handle;
    LoopbackGoogleSignIn signIn{{FakeGoogleOAuth::kClientId, FakeGoogleOAuth::kClientSecret, google.authorizationEndpoint(),
                                 google.tokenEndpoint()},
                                browser.opener(),
                                clock};
};

} // namespace

TEST_F(GoogleLoopbackSignInTest, TheBrowsersRedirectIsTradedForGooglesIdToken)
{
    // The icon request comes first: it must get a 404 and leave the listener waiting for the real
    // redirect that follows.
    browser.visit = [this](const QUrl &opened) {
        return QList<QUrl>{redirectTarget(opened, QStringLiteral("/favicon.ico")), google.consent(opened, kAnn)};
    };
    StartedTask<QString> attempt(signIn.idToken(&handle));
    ASSERT_TRUE(attempt.finish());
    ASSERT_TRUE(attempt.value()) << describeException(attempt.error()).toStdString();
    EXPECT_EQ(unsignedTokenClaims(*attempt.value())["email"], "ann@example.test");
    EXPECT_EQ(handle.phase().value(), SignInPhase::exchanging);

    const QUrl opened = browser.opened.value(0);
    EXPECT_EQ(opened.toString(QUrl::RemoveQuery), google.authorizationEndpoint().toString());
    QStringList names;
    for (const auto &[name, value] : QUrlQuery(opened).queryItems())
        names << name;
    EXPECT_EQ(names, (QStringList{"client_id", "redirect_uri", "response_type", "scope", "code_challenge",
                                  "code_challenge_method", "state", "prompt"}));
    const QUrlQuery asked(opened);
    EXPECT_EQ(asked.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded), "openid email profile");
    EXPECT_EQ(asked.queryItemValue(QStringLiteral("code_challenge_method")), "S256");
    EXPECT_EQ(asked.queryItemValue(QStringLiteral("prompt")), "select_account");
    const QString redirect = asked.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded);
    EXPECT_EQ(redirect, QStringLiteral("http://127.0.0.1:%1").arg(listenerPort()));
    // The token request has to repeat the redirect address of the authorization request exactly,
    // as OAuth demands.
    EXPECT_EQ(google.server.requestsTo(QStringLiteral("/token")).value(0).form().queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded),
              redirect);

    ASSERT_EQ(browser.pages.size(), 2);
    EXPECT_EQ(browser.pages[0].status, 404) << "a request without code or error is no redirect";
    EXPECT_EQ(browser.pages[1].status, 200);
    EXPECT_TRUE(browser.pages[1].body.contains("<title>StageQuire - Signed in</title>"));
    EXPECT_FALSE(portTakesConnections(listenerPort())) << "the listener closes after the redirect";
}

TEST_F(GoogleLoopbackSignInTest, ARefusedOrForeignRedirectServesTheFailurePage)
{
    // An error in the query is reported by its name even though its state is foreign too; a code
    // with a foreign state is refused before any token request.
    const struct {
        QString query;
        QString failure;
    } cases[] = {
        {QStringLiteral("/?error=access_denied&state=whatever"), QStringLiteral("Google sign-in was denied or invalid (access_denied)")},
        {QStringLiteral("/?code=stolen&state=foreign"), QStringLiteral("Google sign-in was denied or invalid (bad state)")},
    };
    for (const auto &c : cases) {
        browser.pages.clear();
        browser.opened.clear();
        browser.visit = [&c](const QUrl &opened) { return QList<QUrl>{redirectTarget(opened, c.query)}; };
        StartedTask<QString> attempt(signIn.idToken(nullptr));
        ASSERT_TRUE(attempt.finish());
        EXPECT_EQ(failureText(attempt), c.failure);
        // The attempt can end before the browser has received its page, so the page is waited for
        // separately.
        ASSERT_TRUE(processEventsUntil([this] { return browser.pages.size() == 1; }));
        EXPECT_TRUE(browser.pages[0].body.contains("Sign-in failed - return to StageQuire and try again."));
    }
    EXPECT_TRUE(google.server.requests.isEmpty()) << "no code was traded";
}

TEST_F(GoogleLoopbackSignInTest, CancelAndTheBrowserLimitEndTheWaitQuietly)
{
    // Cancelled beforehand, the attempt is over as soon as it is started, with no turn of the
    // event loop in between.
    handle.cancel();
    StartedTask<QString> early(signIn.idToken(&handle));
    EXPECT_FALSE(early.failure<SignInCancelledException>()->timedOut());
    EXPECT_TRUE(browser.opened.isEmpty()) << "no port opened, no browser";

    SignInCancellation during;
    StartedTask<QString> cancelled(signIn.idToken(&during));
    ASSERT_EQ(browser.opened.size(), 1);
    const quint16 port = listenerPort();
    // Connecting without sending a request does not end the wait; the cancel below does.
    EXPECT_TRUE(portTakesConnections(port));
    during.cancel();
    ASSERT_TRUE(cancelled.finish());
    EXPECT_FALSE(cancelled.failure<SignInCancelledException>()->timedOut());
    EXPECT_FALSE(portTakesConnections(port));

    StartedTask<QString> forgotten(signIn.idToken(nullptr));
    // 299 seconds leave the attempt waiting; the 300th ends it as a timeout, not a cancel.
    clock.advance(299s);
    processPendingEvents();
    EXPECT_FALSE(forgotten.done());
    clock.advance(1s);
    ASSERT_TRUE(forgotten.finish());
    EXPECT_TRUE(forgotten.failure<SignInCancelledException>()->timedOut());

    // A browser that does not open is a state error and not a cancellation.
    browser.opens = false;
    StartedTask<QString> noBrowser(signIn.idToken(nullptr));
    ASSERT_TRUE(noBrowser.finish());
    EXPECT_EQ(failureText(noBrowser), "Could not open the browser for Google sign-in");
}

TEST_F(GoogleLoopbackSignInTest, TheTokenRequestFailsOnABadAnswerAndGivesUpAfterThirtySeconds)
{
    browser.visit = [this](const QUrl &opened) { return QList<QUrl>{google.consent(opened, kAnn)}; };
    const struct {
        FakeHttpResponse answer;
        QString failure;
    } cases[] = {
        {{500, R"({"error": "internal"})"}, QStringLiteral("Google token exchange failed (HTTP 500)")},
        {{200, R"({"access_token": "a"})"}, QStringLiteral("Google token exchange returned no id_token")},
    };
    for (const auto &c : cases) {
        google.tokenAnswer = c.answer;
        StartedTask<QString> attempt(signIn.idToken(nullptr));
        ASSERT_TRUE(attempt.finish());
        EXPECT_EQ(failureText(attempt), c.failure);
    }

    google.tokenAnswer = FakeHttpResponse{.silent = true};
    SignInCancellation silent;
    StartedTask<QString> attempt(signIn.idToken(&silent));
    // The two cases above made two token requests, so the third is this one. The clock moves only
    // once the request has arrived, so that the 30 seconds are measured on the token request and
    // not on the wait for the browser.
    ASSERT_TRUE(processEventsUntil([this] { return google.server.requestsTo(QStringLiteral("/token")).size() == 3; }));
    clock.advance(29s);
    processPendingEvents();
    EXPECT_FALSE(attempt.done());
    clock.advance(1s);
    ASSERT_TRUE(attempt.finish());
    EXPECT_TRUE(attempt.failure<SignInCancelledException>()->timedOut());

    // The same silence again, ended by the handle this time, so the exception must not say that it
    // timed out.
    SignInCancellation cancelled;
    StartedTask<QString> second(signIn.idToken(&cancelled));
    ASSERT_TRUE(processEventsUntil([this] { return google.server.requestsTo(QStringLiteral("/token")).size() == 4; }));
    cancelled.cancel();
    ASSERT_TRUE(second.finish());
    EXPECT_FALSE(second.failure<SignInCancelledException>()->timedOut()) << "the cancel ends the token request";
}

TEST(PkceCodes, TheChallengeIsS256OfTheVerifierAndEachAttemptIsNew)
{
    // Worked out apart: base64url(SHA-256(verifier)) without padding.
    EXPECT_EQ(PkceCodes::challengeFor(QStringLiteral("dBjftJeZ4CVP-mJ92K27uhbUJU1p1r_wW1gFWFOEjXk")),
              "ngF5GsXcbwljx6u133FFr3Xht9xooA_DuaX_3QwODtc");
    const PkceCodes first = PkceCodes::generate();
    const PkceCodes second = PkceCodes::generate();
    // PKCE allows 43 to 128 characters for a verifier.
    EXPECT_EQ(first.verifier.size(), 64);
    EXPECT_EQ(first.state.size(), 24);
    EXPECT_EQ(first.challenge, PkceCodes::challengeFor(first.verifier));
    // Base64 of a 32-byte hash ends in one =, which PKCE leaves out.
    EXPECT_FALSE(first.challenge.contains(QLatin1Char('=')));
    EXPECT_NE(first.verifier, second.verifier);
    EXPECT_NE(first.state, second.state);
    static const QRegularExpression unreserved(QStringLiteral("^[A-Za-z0-9._~-]+$"));
    // One match covers both strings; the pattern holds the characters PKCE permits in a verifier,
    // which also pass through a query unescaped.
    EXPECT_TRUE(unreserved.match(first.verifier + first.state).hasMatch());
}
