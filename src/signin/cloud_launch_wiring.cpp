/*
 * Connects the auth stream, the launch guard and the cloud work of a launch. A sign-in asks the
 * guard and then runs the bootstrap; a pass the user asked for comes in through the guard's
 * attendedAction and adds the resume and the backup. Each part reports back as it ends, which lets
 * the guard settle its marker. The services are held by reference and must outlive this object.
 */
#include "signin/cloud_launch_wiring.h"

#include "common/async/fire_and_forget.h"
#include "settings/band_state.h"
#include "signin/cloud_launch_guard.h"
#include "sync/account/auth_service.h"

#include <QScopeGuard>

CloudLaunchWiring::CloudLaunchWiring(CloudLaunchWork work) : m_work(std::move(work))
{
    // Subscription and action are in place before the auth stream is listened to, so an event that
    // comes at once finds them ready.
    m_guardChanges = m_work.guard.subscribe([this](const CloudGuardState &) { resumeEnginesIfArmed(); });
    m_work.guard.attendedAction = [this] { return attendedPass(); };
    // Each event is handled on its own; a later one does not wait for an earlier one's bootstrap.
    m_authState = m_work.auth.authStateChanges().listen(
        {[this](const std::optional<AuthUser> &user) {
             if (user)
                 fireAndForget(onSignedIn(*user), QStringLiteral("auth state"));
             else
                 fireAndForget(m_work.guard.clearForSignOut(), QStringLiteral("auth state"));
         },
         {}, {}});
}

CloudLaunchWiring::~CloudLaunchWiring()
{
    m_life.end();
    // The action captures this object, and the guard may live on.
    m_work.guard.attendedAction = nullptr;
}

Task<> CloudLaunchWiring::onSignedIn(AuthUser user)
{
    const LifeToken alive = m_life.token();
    const bool unattended = co_await m_work.guard.mayRunUnattended(user.uid());
    if (!alive || !unattended)
        co_return;
    // A guest has no backups; the backup service reports its own runs.
    if (!m_work.backup || user.isAnonymous())
        m_work.guard.reportBackupSettled();
    co_await bootstrapThenReport();
}

Task<> CloudLaunchWiring::bootstrapThenReport()
{
    const LifeToken alive = m_life.token();
    CloudLaunchGuard &guard = m_work.guard;
    // Reports on a throw as well. The guard is captured directly because this object may be gone
    // when the bootstrap ends.
    const auto settled = qScopeGuard([alive, &guard] {
        if (alive)
            guard.reportBootstrapSettled();
    });
    if (m_work.bootstrap)
        co_await m_work.bootstrap();
}

Task<> CloudLaunchWiring::backupThenReport(QString uid)
{
    const LifeToken alive = m_life.token();
    CloudLaunchGuard &guard = m_work.guard;
    const auto settled = qScopeGuard([alive, &guard] {
        if (alive)
            guard.reportBackupSettled();
    });
    co_await m_work.backup(std::move(uid));
}

Task<> CloudLaunchWiring::attendedPass()
{
    const std::optional<AuthUser> user = m_work.auth.currentUser();
    // Without a user nothing is reported, so the marker waits for its timer or for the application
    // to leave the foreground.
    if (!user)
        co_return;
    const LifeToken alive = m_life.token();
    co_await bootstrapThenReport();
    if (!alive)
        co_return;
    resumeEnginesIfArmed();
    if (!m_work.backup || user->isAnonymous()) {
        m_work.guard.reportBackupSettled();
        co_return;
    }
    co_await backupThenReport(user->uid());
}

void CloudLaunchWiring::resumeEnginesIfArmed()
{
    // During an attended pass the state can still be paused, so the flag has to count too.
    const bool mayRun = m_work.guard.state() == CloudGuardState::armed || m_work.guard.attendedPassRunning();
    if (mayRun && m_work.activeBand.value())
        m_work.activeSync.resumeActiveBand(*m_work.activeBand.value());
}
