/*
 * Runs the account service with its real clients and session file against fake services, a
 * scripted browser and a virtual clock. A Google sign-in goes from the service to the browser,
 * whose visit returns the address that follows the consent, then to the token endpoint and on to
 * the identity service; the session that results is held by the service, stored in the file and
 * announced to listeners. File writes can still be pending when a call ends, so a test flushes
 * them before it reads the file or starts another service.
 */
#include "signin/rest_auth_service.h"

#include "common/log.h"
#include "signin/email_code_auth_client.h"
#include "signin/google_loopback_sign_in.h"
#include "signin/identity_toolkit_client.h"
#include "signin/sign_in_cancellation.h"
#include "sync/account/auth_errors.h"

#include "fakes/fake_browser.h"
#include "fakes/fake_email_code_service.h"
#include "fakes/fake_google_oauth.h"
#include "fakes/fake_identity_service.h"
#include "fakes/virtual_clock.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"
#include "support/started_task.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

const FakeGoogleOAuth::GoogleAccount kGoogleAnn{QStringLiteral("g-ann"), QStringLiteral("ann@example.test"), QStringLiteral("Ann")};

// Every auth event a listener received, in order.
struct AuthEvents {
    QList<std::optional<AuthUser>> seen;
    StreamSubscription subscription;

    explicit AuthEvents(AuthService &service)
    {
        // The callback captures this, so the object must stay where it was built: a copy would
        // still append to the original's list. The subscription is declared last and is therefore
        // destroyed before that list.
        subscription = service.authStateChanges().listen({[this](const std::optional<AuthUser> &user) { seen.append(user); }, {}, {}});
    }
};

class RestAuthServiceTest : public ::testing::Test {
protected:
    RestAuthServiceTest()
    {
        // By default the browser plays a user who consents at once. The account is read at the
        // time of the visit, so a test can change who signs in.
        browser.visit = [this](const QUrl &opened) { return QList<QUrl>{google.consent(opened, googleAccount)}; };
    }

    std::unique_ptr<RestAuthService> makeService()
    {
        // Services made one after another in a test use the same path, so a later one finds the
        // session an earlier one stored.
        return std::make_unique<RestAuthService>(RestAuthService::Services{identityClient, googleSignIn, emailClient, clock},
                                                 RestSessionStore(sessionPath));
    }

    // The file as stored after every write asked for so far.
    std::optional<StoredSession> storedSession(RestAuthService &service)
    {
        awaitTask(service.flushSessionFile());
        // A second store on the same path shows what is on disk, not what the service holds in
        // memory.
        return RestSessionStore(sessionPath).read();
    }

    template<typename T>
    T finish(Task<T> task)
    {
        // A task that does not end is recorded as a test failure. The task's own error is rethrown
        // before the value is touched, since a failed task has none, and callers can catch it by
        // type.
        StartedTask<T> started(std::move(task));
        EXPECT_TRUE(started.finish());
        if (started.error())
            std::rethrow_exception(started.error());
        if constexpr (!std::is_void_v<T>)
            return *started.value();
    }

    // Members are built from top to bottom: the path needs the directory, the fakes need the
    // clock, and the clients need the fakes' addresses.
    QTemporaryDir dir;
    QString sessionPath = dir.filePath(QStringLiteral("auth/session.json"));
    VirtualClock clock;
    FakeIdentityService identity{&clock};
    FakeGoogleOAuth google{&clock};
    FakeEmailCodeService emailService{&clock};
    FakeBrowser browser;
    FakeGoogleOAuth::GoogleAccount googleAccount = kGoogleAnn;
    IdentityToolkitClient identityClient{FakeIdentityService::kApiKey, identity.identityToolkit(), identity.tokenRefresh(), clock};
    LoopbackGoogleSignIn googleSignIn{{FakeGoogleOAuth::kClientId, FakeGoogleOAuth::kClientSecret, google.authorizationEndpoint(),
                                       google.tokenEndpoint()},
                                      browser.opener(),
                                      clock};
    EmailCodeAuthClient emailClient{emailService.base(), clock};
    // Declared before the sink, so the list outlives the callback that appends to it.
    QStringList logged;
    ScopedLogSink sink{[this](LogChannel, const QString &line) { logged << line; }};
};

} // namespace

TEST_F(RestAuthServiceTest, TheTokenIsRenewedAMinuteEarlyWithOneRefreshForManyCallers)
{
    auto service = makeService();
    const AuthUser ann = finish(service->signInWithGoogle(nullptr));
    EXPECT_EQ(ann.email(), QStringLiteral("ann@example.test"));
    const QString first = *finish(service->getIdToken());

    // The session lasts 3600 seconds and is renewed once less than 60 are left. This advance of
    // 3539 leaves 61, so the old token is handed out; the two seconds below leave 59 and
    // getIdToken has to renew.
    clock.advance(3600s - 61s);
    EXPECT_EQ(*finish(service->getIdToken()), first) << "61 seconds left: no refresh";
    EXPECT_EQ(identity.refreshCount(), 0);

    clock.advance(2s);
    // Both calls start before either is finished, so the second joins the refresh under way,
    // although one asks for a token and the other asks for a refresh outright.
    StartedTask<std::optional<QString>> a(service->getIdToken());
    StartedTask<std::optional<QString>> b(service->refreshIdToken());
    ASSERT_TRUE(a.finish());
    ASSERT_TRUE(b.finish());
    EXPECT_EQ(identity.refreshCount(), 1) << "callers at once share one refresh";
    EXPECT_NE(**a.value(), first);
    EXPECT_EQ(**a.value(), **b.value());
    // A refresh answer has no profile, so the service has to carry the e-mail and the name over
    // from the old session.
    EXPECT_EQ(service->currentUser()->email(), QStringLiteral("ann@example.test")) << "the profile outlives a refresh";
    EXPECT_EQ(service->currentUser()->displayName(), QStringLiteral("Ann"));
    EXPECT_EQ(storedSession(*service)->uid, ann.uid());
}

TEST_F(RestAuthServiceTest, OfflineKeepsTheUserAndARefusalSignsOut)
{
    auto service = makeService();
    const AuthUser ann = finish(service->signInWithGoogle(nullptr));
    AuthEvents events(*service);
    // Lets the current user arrive as the first event before the refreshes start.
    processPendingEvents();

    // The HTML page is no JSON, so the client reports a network failure. The caller gets no token,
    // but the user and the stored session stay.
    identity.refreshAnswer = FakeHttpResponse{.status = 502, .body = "<html>Bad gateway</html>", .contentType = "text/html"};
    EXPECT_EQ(finish(service->refreshIdToken()), std::nullopt);
    EXPECT_EQ(service->currentUser(), ann);
    EXPECT_TRUE(logged.join('\n').contains(QStringLiteral("Unexpected non-JSON response (HTTP 502)")));
    EXPECT_TRUE(storedSession(*service));

    // A refusal with a code is final: the call again returns nullopt instead of throwing, but this
    // time the session ends.
    identity.refreshAnswer = identityError(400, QStringLiteral("INVALID_REFRESH_TOKEN"));
    EXPECT_EQ(finish(service->refreshIdToken()), std::nullopt);
    EXPECT_EQ(service->currentUser(), std::nullopt);
    EXPECT_EQ(storedSession(*service), std::nullopt) << "the session file goes with the session";
    // The 502 left no event of its own: the list goes straight from ann to the sign-out.
    EXPECT_EQ(events.seen, (QList<std::optional<AuthUser>>{ann, std::nullopt}));
}

TEST_F(RestAuthServiceTest, AStoredSessionIsTheFirstEventAndNeverAMomentarySignOut)
{
    const QString refreshToken = identity.addAccount({QStringLiteral("uid-bo"), false, QStringLiteral("g-bo"), QStringLiteral("bo@example.test")});
    // Seeds the file with a refresh token and a uid alone, so the e-mail checked below has to come
    // from the identity service.
    ASSERT_TRUE(RestSessionStore(sessionPath).write(refreshToken, QStringLiteral("uid-bo")));
    {
        auto service = makeService();
        AuthEvents events(*service);
        ASSERT_TRUE(processEventsUntil([&events] { return !events.seen.isEmpty(); }));
        ASSERT_TRUE(events.seen[0]);
        EXPECT_EQ(events.seen[0]->uid(), "uid-bo");
        EXPECT_EQ(events.seen[0]->email(), QStringLiteral("bo@example.test")) << "the resume read the account";
        // The application runs one service: its file writes end before another starts.
        awaitTask(service->flushSessionFile());
    }
    {
        identity.refreshAnswer = FakeHttpResponse{.silent = true};
        auto service = makeService();
        AuthEvents events(*service);
        // Five seconds end the wait for the silent service, well before the identity client's own
        // limit of 30. The first event then rests on the stored uid.
        clock.advance(5s);
        ASSERT_TRUE(processEventsUntil([&events] { return !events.seen.isEmpty(); }));
        ASSERT_TRUE(events.seen[0]) << "a slow service keeps the stored account";
        EXPECT_EQ(events.seen[0]->uid(), "uid-bo");
        EXPECT_FALSE(events.seen[0]->isAnonymous());
        awaitTask(service->flushSessionFile());
    }
    // This is a refusal and not an outage, so the first event is a sign-out and the stored session
    // is removed.
    identity.refreshAnswer = identityError(400, QStringLiteral("TOKEN_EXPIRED"));
    auto refused = makeService();
    AuthEvents events(*refused);
    ASSERT_TRUE(processEventsUntil([&events] { return !events.seen.isEmpty(); }));
    EXPECT_EQ(events.seen, (QList<std::optional<AuthUser>>{std::nullopt}));
    EXPECT_EQ(storedSession(*refused), std::nullopt);
}

TEST_F(RestAuthServiceTest, AGuestLinksGoogleOrSwitchesToTheAccountThatHasIt)
{
    auto service = makeService();
    const AuthUser guest = finish(service->signInAnonymously());
    ASSERT_TRUE(guest.isAnonymous());
    AuthEvents events(*service);
    processPendingEvents();
    const AuthUser linked = finish(service->linkGoogleAccount(nullptr));
    EXPECT_EQ(linked.uid(), guest.uid());
    EXPECT_FALSE(linked.isAnonymous());
    // Event 0 is the guest and event 1 the linked account. Comparing users by uid alone would drop
    // the second one, and listeners would go on showing a guest.
    ASSERT_EQ(events.seen.size(), 2) << "a link that keeps the uid still reaches the listeners";
    EXPECT_FALSE(events.seen[1]->isAnonymous());

    finish(service->signOut());
    const AuthUser secondGuest = finish(service->signInAnonymously());
    // The first account already holds this Google sign-in, so the link is refused and the service
    // signs in to that account instead, leaving the second guest behind.
    const AuthUser switched = finish(service->linkGoogleAccount(nullptr));
    EXPECT_EQ(switched.uid(), guest.uid()) << "the account that owns the Google sign-in";
    EXPECT_NE(switched.uid(), secondGuest.uid());

    // The switch finds the credential unusable: a second browser visit, cancelled there.
    finish(service->signOut());
    finish(service->signInAnonymously());
    // The first answer refuses the link as claimed, the second refuses the sign-in that follows
    // with the same credential. The service then needs a new credential, which takes another
    // browser visit.
    identity.nextIdpAnswers = {identityError(400, QStringLiteral("FEDERATED_USER_ID_ALREADY_LINKED")),
                               identityError(400, QStringLiteral("INVALID_IDP_RESPONSE : expired"))};
    SignInCancellation handle;
    QList<SignInPhase> phases;
    const Subscription phase = handle.subscribePhase([&phases](const SignInPhase &value) { phases << value; });
    // Earlier sign-ins in this test opened the browser too, so visits are counted from here.
    const qsizetype visitsBefore = browser.opened.size();
    browser.visit = [this, &handle, visitsBefore](const QUrl &opened) {
        if (browser.opened.size() == visitsBefore + 1)
            return QList<QUrl>{google.consent(opened, googleAccount)};
        // The second visit cancels and gives the browser no address to follow, so the attempt can
        // end only through the handle.
        handle.cancel();
        return QList<QUrl>();
    };
    StartedTask<AuthUser> attempt(service->linkGoogleAccount(&handle));
    ASSERT_TRUE(attempt.finish());
    ASSERT_TRUE(attempt.failure<SignInCancelledException>());
    EXPECT_FALSE(attempt.failure<SignInCancelledException>()->timedOut());
    EXPECT_EQ(browser.opened.size(), visitsBefore + 2) << "two visits in this attempt";
    EXPECT_EQ(phases.value(1), SignInPhase::browserWait);
}

TEST_F(RestAuthServiceTest, EmailCodesSignInAndOnlyAGuestUpgradeSendsItsToken)
{
    auto service = makeService();
    finish(service->sendEmailSignInCode(QStringLiteral("bo@example.test")));
    try {
        // The wrong code uses up a try but leaves the sent code valid, so the right one works
        // below without a new mail.
        finish(service->verifyEmailSignInCode(QStringLiteral("000000"), QStringLiteral("bo@example.test"), true));
        ADD_FAILURE() << "a wrong code signed in";
    } catch (const AuthException &error) {
        EXPECT_EQ(error.userMessage(), "That code didn't match. 2 tries left.");
    }
    const AuthUser bo = finish(service->verifyEmailSignInCode(FakeEmailCodeService::kCode, QStringLiteral("bo@example.test"), true));
    EXPECT_EQ(bo.email(), QStringLiteral("bo@example.test"));
    EXPECT_FALSE(bo.isAnonymous()) << "an account of a custom token is no guest";
    // The upgrade flag was true, but nobody was signed in, so there was no guest token to send
    // along.
    EXPECT_FALSE(emailService.server.requests.constLast().headers.contains("authorization")) << "not a guest";

    finish(service->signOut());
    finish(service->signInAnonymously());
    finish(service->sendEmailSignInCode(QStringLiteral("cy@example.test")));
    finish(service->verifyEmailSignInCode(FakeEmailCodeService::kCode, QStringLiteral("cy@example.test"), true));
    // The last request is the verify call. With a guest signed in, the same flag now adds the
    // authorization header.
    EXPECT_TRUE(emailService.server.requests.constLast().headers.value("authorization").startsWith("Bearer "));
}

TEST_F(RestAuthServiceTest, NoTokenCodeOrVerifierReachesTheLog)
{
    const QString storedToken = identity.addAccount({QStringLiteral("uid-cy"), false, QStringLiteral("g-cy"), QStringLiteral("cy@example.test")});
    ASSERT_TRUE(RestSessionStore(sessionPath).write(storedToken, QStringLiteral("uid-cy")));
    auto service = makeService();
    // The e-mail appears once the resume has read the account, so waiting for it keeps the resume
    // from overlapping the guest sign-in below.
    ASSERT_TRUE(processEventsUntil([&service] { return service->currentUser() && service->currentUser()->email(); }));
    finish(service->signInAnonymously());
    finish(service->linkGoogleAccount(nullptr));
    finish(service->sendEmailSignInCode(QStringLiteral("bo@example.test")));
    finish(service->verifyEmailSignInCode(FakeEmailCodeService::kCode, QStringLiteral("bo@example.test"), false));
    // A full hour uses up the lifetime, so getIdToken has to refresh. The second hour meets the
    // 502 and takes the path that logs a failure.
    clock.advance(3600s);
    finish(service->getIdToken());
    identity.refreshAnswer = FakeHttpResponse{.status = 502, .body = "down", .contentType = "text/plain"};
    clock.advance(3600s);
    finish(service->getIdToken());

    // Starts with the fixed values and adds what the recorded requests carried in forms and JSON
    // bodies, so tokens made during the run are searched for as well.
    QStringList secrets{FakeIdentityService::kApiKey, FakeGoogleOAuth::kClientSecret, FakeEmailCodeService::kCode};
    for (const FakeHttpRequest &request : google.server.requests + identity.server.requests + emailService.server.requests) {
        const QUrlQuery form = request.form();
        for (const char *name : {"code", "code_verifier", "refresh_token", "client_secret"})
            if (form.hasQueryItem(QString::fromLatin1(name)))
                secrets << form.queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
        for (const char *member : {"idToken", "token", "refreshToken"}) {
            // Parsed with exceptions turned off: a form body is no JSON and gives a discarded
            // value, which the object check skips.
            const Json json = Json::parse(request.body.toStdString(), nullptr, false);
            if (json.is_object() && json.contains(member) && json[member].is_string())
                secrets << fromStdString(json[member].get<std::string>());
        }
    }
    const QString log = logged.join('\n');
    // An empty text is contained in any string, so it is passed over; it would fail the test
    // without a leak.
    for (const QString &secret : secrets)
        EXPECT_FALSE(!secret.isEmpty() && log.contains(secret)) << secret.toStdString();
    // Three entries are fixed, so more than eight means at least six came from requests. Without
    // this check a renamed field could leave the search with little to look for and still pass.
    EXPECT_GT(secrets.size(), 8);
}
