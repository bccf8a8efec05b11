#pragma once

#include "common/async/life_guard.h"
#include "common/async/task.h"
#include "common/observable/stream.h"
#include "common/observable/subscription.h"
#include "sync/account/auth_user.h"

#include <QString>
#include <functional>
#include <optional>

class ActiveBandController;
class ActiveSyncController;
class AuthService;
class CloudLaunchGuard;

// What start-up hangs on the cloud launch guard.
struct CloudLaunchWork {
    AuthService &auth;
    CloudLaunchGuard &guard;
    ActiveBandController &activeBand;
    ActiveSyncController &activeSync;
    // The band bootstrap of this launch; none: it settles at once.
    std::function<Task<>()> bootstrap;
    // The automatic backup of a signed-in, non-guest user; none: it settles at once.
    std::function<Task<>(QString uid)> backup;
};

// The guard's side of the auth state, for the run: a sign-out clears the guard; a sign-in asks
// it, and when the launch may run unattended, the bootstrap and the backup run and each reports
// settled even when it fails (the failure is then passed on). Whenever the guard is armed or runs
// an attended pass, the active band's sync resumes; the guard's attended pass is the bootstrap,
// that resume and the backup.
class CloudLaunchWiring {
public:
    explicit CloudLaunchWiring(CloudLaunchWork work);
    CloudLaunchWiring(const CloudLaunchWiring &) = delete;
    CloudLaunchWiring &operator=(const CloudLaunchWiring &) = delete;
    ~CloudLaunchWiring();

private:
    Task<> onSignedIn(AuthUser user);
    Task<> bootstrapThenReport();
    Task<> backupThenReport(QString uid);
    Task<> attendedPass();
    void resumeEnginesIfArmed();

    CloudLaunchWork m_work;
    LifeGuard m_life;
    StreamSubscription m_authState;
    Subscription m_guardChanges;
};
