// One contract for the identity side, run against the project's fake identity service and the
// Auth emulator: the sign-ins, links, refreshes and lookups of the REST identity client, and the
// account switch of the REST account service. What only the fake can do (refused and slow
// answers, offline refreshes) is tested on the fake alone (identity_toolkit_client_test.cpp,
// rest_auth_service_test.cpp).

#include "signin/auth_error_codes.h"
#include "signin/email_code_auth_client.h"
#include "signin/google_loopback_sign_in.h"
#include "signin/identity_toolkit_client.h"
#include "signin/rest_auth_service.h"

#include "fakes/fake_browser.h"
#include "fakes/fake_identity_service.h"
#include "fakes/unsigned_token.h"
#include "fakes/virtual_clock.h"
#include "support/emulators.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

enum class ServerKind { fake, emulator };

// Where the identity client connects, and how the system's own service mints a custom token
// (the e-mail code sign-in) there.
class IdentityServer {
public:
    virtual ~IdentityServer() = default;
    virtual QString apiKey() const = 0;
    virtual QUrl identityToolkit() const = 0;
    virtual QUrl tokenRefresh() const = 0;
    // The same address gives the same account.
    virtual QString customToken(const QString &email) const = 0;
};

class FakeServer final : public IdentityServer {
public:
    explicit FakeServer(Clock &clock) : m_identity(&clock) {}
    QString apiKey() const override { return FakeIdentityService::kApiKey; }
    QUrl identityToolkit() const override { return m_identity.identityToolkit(); }
    QUrl tokenRefresh() const override { return m_identity.tokenRefresh(); }
    QString customToken(const QString &email) const override { return QStringLiteral("custom:") + email; }

private:
    FakeIdentityService m_identity;
};

class EmulatorServer final : public IdentityServer {
public:
    explicit EmulatorServer(EmulatorAddress address) : m_address(std::move(address)) {}
    // The emulator takes any key.
    QString apiKey() const override { return QStringLiteral("emulator-key"); }
    QUrl identityToolkit() const override { return authEmulatorIdentityToolkit(m_address); }
    QUrl tokenRefresh() const override { return authEmulatorTokenRefresh(m_address); }
    // An unsigned token for an account named after the address, as the service would sign one.
    QString customToken(const QString &email) const override
    {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const QString uid = QStringLiteral("code-") + QString::number(qHash(email), 16);
        return unsignedToken({{"aud", "https://identitytoolkit.googleapis.com/google.identity.identitytoolkit.v1.IdentityToolkit"},
                              {"iss", "stagequire-tests@demo"},
                              {"sub", "stagequire-tests@demo"},
                              {"iat", now},
                              {"exp", now + 3600},
                              {"uid", toStdString(uid)}});
    }

private:
    EmulatorAddress m_address;
};

// A Google ID token for a subject of this test's own: the Auth emulator keeps its accounts for the run.
QString googleToken(const QString &subject, const QString &email)
{
    return unsignedToken({{"sub", toStdString(subject)}, {"email", toStdString(email)}, {"email_verified", true}, {"name", "Ann"}});
}

QString freshName()
{
    return QUuid::createUuid().toString(QUuid::Id128).left(12);
}

class IdentityContract : public ::testing::TestWithParam<ServerKind> {
protected:
    void SetUp() override
    {
        if (GetParam() == ServerKind::emulator) {
            STAGEQUIRE_NEED_EMULATOR(Emulator::auth);
            server = std::make_unique<EmulatorServer>(*emulatorAddress(Emulator::auth));
        } else {
            server = std::make_unique<FakeServer>(clock);
        }
        client = std::make_unique<IdentityToolkitClient>(server->apiKey(), server->identityToolkit(), server->tokenRefresh(), clock);
    }

    // The account service of a development build, whose Google sign-in takes the fixed development
    // token instead of a browser visit.
    std::unique_ptr<RestAuthService> accountService()
    {
        return std::make_unique<RestAuthService>(RestAuthService::Services{*client, googleSignIn, emailClient, clock},
                                                 RestSessionStore(dir.filePath(QStringLiteral("auth/session.json"))), true);
    }

    static QString portableCodeOf(const std::function<void()> &call)
    {
        try {
            call();
        } catch (const IdentityToolkitException &error) {
            return portableAuthCode(error.code());
        }
        return QStringLiteral("no failure");
    }

    VirtualClock clock;
    std::unique_ptr<IdentityServer> server;
    std::unique_ptr<IdentityToolkitClient> client;
    QTemporaryDir dir;
    FakeBrowser browser;
    LoopbackGoogleSignIn googleSignIn{{QStringLiteral("unused"), QStringLiteral("unused"), QUrl(QStringLiteral("http://127.0.0.1:1/auth")),
                                       QUrl(QStringLiteral("http://127.0.0.1:1/token"))},
                                      browser.opener(),
                                      clock};
    EmailCodeAuthClient emailClient{QUrl(QStringLiteral("http://127.0.0.1:1")), clock};
};

} // namespace

TEST_P(IdentityContract, AGuestLinksANewGoogleAccountAndKeepsItsAccount)
{
    const IdentitySession guest = awaitTask(client->signUpAnonymously());
    EXPECT_TRUE(guest.isAnonymous());
    EXPECT_TRUE(awaitTask(client->lookup(guest.idToken())).profile.isAnonymous);

    const QString email = freshName() + QStringLiteral("@example.test");
    const QString google = googleToken(QStringLiteral("g-") + freshName(), email);
    const IdentitySession linked = awaitTask(client->signInWithGoogleIdToken(google, guest.idToken()));
    EXPECT_EQ(linked.userId(), guest.userId()) << "a link keeps the account";
    EXPECT_FALSE(linked.isAnonymous());
    EXPECT_EQ(linked.email(), email);
    EXPECT_EQ(linked.displayName(), QStringLiteral("Ann"));
    const IdentityLookup account = awaitTask(client->lookup(linked.idToken()));
    EXPECT_FALSE(account.profile.isAnonymous);
    EXPECT_EQ(account.profile.email, email);

    EXPECT_EQ(awaitTask(client->signInWithGoogleIdToken(google, std::nullopt)).userId(), guest.userId()) << "the account that has it";
}

// The service refuses such a link with a 200 that names the refusal and carries no account.
TEST_P(IdentityContract, LinkingAGoogleAccountThatAnotherAccountHasIsRefusedAsClaimed)
{
    const QString google = googleToken(QStringLiteral("g-") + freshName(), QStringLiteral("bo@example.test"));
    awaitTask(client->signInWithGoogleIdToken(google, std::nullopt));
    const IdentitySession guest = awaitTask(client->signUpAnonymously());
    EXPECT_EQ(portableCodeOf([&] { awaitTask(client->signInWithGoogleIdToken(google, guest.idToken())); }), "credential-already-in-use");
}

TEST_P(IdentityContract, AGuestLinkingTheGoogleAccountOfAnotherAccountSwitchesToThatAccount)
{
    auto service = accountService();
    const AuthUser google = awaitTask(service->signInWithGoogle(nullptr));
    awaitTask(service->signOut());
    const AuthUser guest = awaitTask(service->signInAnonymously());
    ASSERT_TRUE(guest.isAnonymous());

    const AuthUser switched = awaitTask(service->linkGoogleAccount(nullptr));
    EXPECT_EQ(switched.uid(), google.uid()) << "the account that already has the Google sign-in";
    EXPECT_FALSE(switched.isAnonymous());
    EXPECT_EQ(service->currentUser(), switched);
    awaitTask(service->flushSessionFile());
}

TEST_P(IdentityContract, ARefreshKeepsTheAccountAndAnUnknownRefreshTokenIsRefused)
{
    const IdentitySession guest = awaitTask(client->signUpAnonymously());
    const IdentitySession refreshed = awaitTask(client->refresh(guest.refreshToken()));
    EXPECT_EQ(refreshed.userId(), guest.userId());
    EXPECT_TRUE(refreshed.isAnonymous()) << "read from the new token";
    EXPECT_EQ(awaitTask(client->lookup(refreshed.idToken())).userId, guest.userId());

    try {
        awaitTask(client->refresh(QStringLiteral("no-such-refresh-token")));
        ADD_FAILURE() << "an unknown refresh token was taken";
    } catch (const IdentityToolkitException &error) {
        EXPECT_NE(error.code(), "network-request-failed") << "a refusal of the service, which signs out";
    }
}

// An e-mail code signs in with the service's custom token: a real account, never a guest, also
// when a later start reads the account anew.
TEST_P(IdentityContract, ACustomTokenSignsInToAnAccountThatIsNoGuest)
{
    const QString email = freshName() + QStringLiteral("@example.test");
    const IdentitySession first = awaitTask(client->signInWithCustomToken(server->customToken(email)));
    EXPECT_FALSE(first.isAnonymous());
    EXPECT_EQ(awaitTask(client->signInWithCustomToken(server->customToken(email))).userId(), first.userId());

    const IdentitySession refreshed = awaitTask(client->refresh(first.refreshToken()));
    EXPECT_FALSE(refreshed.isAnonymous());
    EXPECT_FALSE(awaitTask(client->lookup(refreshed.idToken())).profile.isAnonymous);
}

INSTANTIATE_TEST_SUITE_P(Servers, IdentityContract, ::testing::Values(ServerKind::fake, ServerKind::emulator),
                         [](const ::testing::TestParamInfo<ServerKind> &info) {
                             return info.param == ServerKind::fake ? "FakeService" : "Emulator";
                         });
