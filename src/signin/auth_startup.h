#pragma once

#include "common/async/task.h"
#include "firestore/firestore_endpoint.h"
#include "signin/loopback_redirect.h"

#include <QString>
#include <memory>

class AuthService;
class Clock;
class EmailCodeAuthClient;
class IdentityToolkitClient;
class LoopbackGoogleSignIn;
class RestAuthService;
class SettingsRepository;
struct CloudEndpoints;
struct EnvConfig;

// The account service of this run and the clients it is built over; one owner for all of them.
struct AuthServices {
    std::unique_ptr<IdentityToolkitClient> identity;
    std::unique_ptr<LoopbackGoogleSignIn> google;
    std::unique_ptr<EmailCodeAuthClient> email;
    std::unique_ptr<AuthService> service;
    // The service when it is the cloud back end's; none offline.
    RestAuthService *rest = nullptr;
    // Where the cloud stores of the REST service's user are.
    FirestoreEndpoint firestore;

    AuthServices();
    AuthServices(AuthServices &&) noexcept;
    AuthServices &operator=(AuthServices &&) noexcept;
    ~AuthServices();
};

// Whether the build carries what the cloud back end needs: the API key, the Google desktop
// client and the own service's address.
bool isCloudConfigComplete(const EnvConfig &config);

// The REST account service, resuming the session of "auth/session.json" in the data directory,
// when the compiled cloud configuration is complete; else the offline service, with one log line.
AuthServices startAuthService(const QString &dataDirectory, BrowserOpener openBrowser, Clock &clock);
// The same over a given configuration and endpoints (tests pass their fakes').
AuthServices startAuthService(const EnvConfig &config, const CloudEndpoints &endpoints, const QString &dataDirectory,
                              BrowserOpener openBrowser, Clock &clock);

// A new library marks "auth.fresh_container_session_purge_pending" "1": a session found then was
// not made with this library, so it is signed out (the offline service has none). The key is
// then "0"; a failing sign-out or write reaches the caller.
Task<> purgeFreshContainerSessionIfPending(AuthService &service, bool offline, SettingsRepository &settings, Clock &clock);
