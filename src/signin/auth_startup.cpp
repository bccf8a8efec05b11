/*
 * Builds the account service of a run and, for a fresh library, signs out a session found in it.
 * The configuration is checked before anything is made: a gap gives the offline service and no
 * clients, otherwise the three clients are created first and the REST service is laid over them.
 * The purge takes whichever service came out of that, waits briefly for its first auth state and
 * keeps its progress in one settings key.
 */
#include "signin/auth_startup.h"

#include "common/async/timeout.h"
#include "common/errors.h"
#include "common/log.h"
#include "config/build_config.h"
#include "data/repository/settings_repository.h"
#include "settings/config/cloud_endpoints.h"
#include "settings/config/env_config.h"
#include "signin/email_code_auth_client.h"
#include "signin/google_loopback_sign_in.h"
#include "signin/identity_toolkit_client.h"
#include "signin/rest_auth_service.h"
#include "sync/account/offline_auth_service.h"

#include <QDir>

namespace {
const QString kPurgeKey = QStringLiteral("auth.fresh_container_session_purge_pending");
constexpr std::chrono::seconds kFirstStateWait{3};

AuthServices offline(const QString &reason)
{
    logDebug(QStringLiteral("Cloud sign-in unavailable - continuing signed out: ") + reason);
    AuthServices services;
    services.service = std::make_unique<OfflineAuthService>();
    return services;
}

// The first auth event, waited for a moment; none when it does not come.
Task<std::optional<AuthUser>> firstAuthState(AuthService &service, Clock &clock)
{
    // A user who is already known is returned without subscribing or waiting.
    if (auto user = service.currentUser())
        co_return user;
    // Shared with both callbacks, so the slot lives as long as they or this coroutine still hold
    // it.
    auto first = std::make_shared<FillOnce<std::optional<AuthUser>>>();
    StreamSubscription subscription = service.authStateChanges().listen(
        {[first](const std::optional<AuthUser> &user) { first->fill(user); },
         [first](std::exception_ptr error) { first->fail(error); }, {}});
    try {
        co_return co_await withTimeout(first->wait(), kFirstStateWait, clock, QStringLiteral("first auth state"));
    } catch (const TimeoutError &) {
        // Silence, a failure and a signed-out event all come back as nullopt; the purge then has
        // nothing to sign out and goes on.
        co_return std::nullopt;
    } catch (...) {
        logDebug(QStringLiteral("Fresh container: auth resolution failed (treated as signed out): ")
                 + describeException(std::current_exception()));
        co_return std::nullopt;
    }
}
} // namespace

// Defaulted here and not in the header, which only forward-declares the clients: destroying a
// unique_ptr needs the complete type.
AuthServices::AuthServices() = default;
// A move hands over the heap objects without relocating them, so "rest" still points at the
// service.
AuthServices::AuthServices(AuthServices &&) noexcept = default;
AuthServices &AuthServices::operator=(AuthServices &&) noexcept = default;
// Members die in reverse order of declaration, so the service goes before the clients it was
// given.
AuthServices::~AuthServices() = default;

bool isCloudConfigComplete(const EnvConfig &config)
{
    // A value of blanks counts as missing: "  " trims to empty and makes the whole configuration
    // incomplete.
    for (const QString &value : {config.apiKey, config.apiBaseUrl, config.googleClientId, config.googleClientSecret})
        if (value.trimmed().isEmpty())
            return false;
    return true;
}

AuthServices startAuthService(const QString &dataDirectory, BrowserOpener openBrowser, Clock &clock)
{
    // Declared outside the try block so that only a StateError from reading the configuration
    // leads offline; errors from building the service pass on.
    EnvConfig config;
    try {
        config = EnvConfig::forEnv(compiledEnv());
    } catch (const StateError &error) {
        return offline(error.message());
    }
    return startAuthService(config, CloudEndpoints::forConfig(config), dataDirectory, std::move(openBrowser), clock);
}

AuthServices startAuthService(const EnvConfig &config, const CloudEndpoints &endpoints, const QString &dataDirectory,
                              BrowserOpener openBrowser, Clock &clock)
{
    if (!isCloudConfigComplete(config))
        return offline(QStringLiteral("this build has no cloud configuration"));
    AuthServices services;
    services.identity = std::make_unique<IdentityToolkitClient>(config.apiKey, endpoints.identityToolkit, endpoints.tokenRefresh, clock);
    services.google = std::make_unique<LoopbackGoogleSignIn>(
        GoogleOAuthClient{config.googleClientId, config.googleClientSecret, endpoints.googleAuthorization, endpoints.googleToken},
        std::move(openBrowser), clock);
    services.email = std::make_unique<EmailCodeAuthClient>(endpoints.service, clock);
    // Kept under its own type until the raw pointer is taken; once moved into "service" this
    // pointer is null, so the two assignments below cannot swap places.
    auto rest = std::make_unique<RestAuthService>(
        RestAuthService::Services{.identity = *services.identity, .google = *services.google, .email = *services.email, .clock = clock},
        RestSessionStore(QDir(dataDirectory).filePath(QStringLiteral("auth/session.json"))),
        // Only the local emulator takes the unsigned development token.
        STAGEQUIRE_DEVELOPMENT_BUILD && config.useEmulators);
    services.rest = rest.get();
    services.service = std::move(rest);
    services.firestore = FirestoreEndpoint::at(endpoints, config.projectId);
    return services;
}

Task<> purgeFreshContainerSessionIfPending(AuthService &service, bool offline, SettingsRepository &settings, Clock &clock)
{
    // Returns before the key is read, so a pending purge stays "1" for a later run with the cloud
    // service.
    if (offline)
        co_return;
    // Named, and out of the condition: g++ 12 mishandles a co_await inside || or a comparison.
    const std::optional<QString> pending = co_await settings.get(kPurgeKey);
    // A key that was never written is nullopt, which compares unequal too.
    if (pending != QStringLiteral("1"))
        co_return;
    const std::optional<AuthUser> restored = co_await firstAuthState(service, clock);
    if (restored) {
        logDebug(QStringLiteral("Fresh container: purging a session the OS restored behind our back."));
        co_await service.signOut();
    }
    // Written last: if the sign-out throws, the key is still "1" and the next run tries again.
    co_await settings.set(kPurgeKey, QStringLiteral("0"));
}
