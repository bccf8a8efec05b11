/*
 * Keeps the cloud backup status of the signed-in user in m_state and refreshes it when the user
 * changes, the app resumes or the launch guard changes. Each refresh arms a timeout that marks the
 * state as timed out while the fetch goes on, so a late answer can still replace it. Because the
 * user can change or the tracker can go during the fetch, refresh checks its life token and the
 * uid before it stores a result.
 */
#include "screen_models/band/flows/backup_status_tracker.h"

#include "backup/cloud_backup_service.h"
#include "common/async/fire_and_forget.h"
#include "common/errors.h"
#include "common/log.h"
#include "signin/cloud_launch_guard.h"
#include "sync/account/auth_user.h"

BackupStatusTracker::BackupStatusTracker(CloudBackupService *service, CloudLaunchGuard &guard, Clock &clock,
                                         std::chrono::milliseconds refreshGap, std::chrono::milliseconds timeout)
    : m_service(service), m_refreshGap(refreshGap), m_timeoutLength(timeout), m_guard(guard), m_clock(clock)
{
}

BackupStatusTracker::~BackupStatusTracker()
{
    // Lets a refresh that is still suspended see that the tracker is gone and keep off its
    // members.
    m_life.end();
}

void BackupStatusTracker::userChanged(const std::optional<AuthUser> &user)
{
    // A guest is treated as no user, so no status is fetched for one.
    const std::optional<QString> uid = user && !user->isAnonymous() ? std::optional<QString>(user->uid()) : std::nullopt;
    if (uid == m_uid)
        return;
    m_uid = uid;
    m_lastRefreshMillis.reset();
    m_timeout.cancel();
    // Clears the former account's status before the fetch for the new one starts, so it is not
    // shown under the wrong user.
    m_state.set(State{});
    if (uid)
        fireAndForget(refresh(*uid), QStringLiteral("backup status"));
}

// The uid is taken by value, so the coroutine owns its copy while m_uid may change.
Task<> BackupStatusTracker::refresh(QString uid)
{
    if (m_service == nullptr || m_guard.state() == CloudGuardState::paused)
        co_return;
    // Bound to a local because clearStatusFetchDeadline also runs after the tracker is gone, when
    // m_service must not be read.
    CloudBackupService &service = *m_service;
    m_refreshing = true;
    armTimeout(uid, service.statusFetchDeadlineStart(uid));
    const LifeToken alive = m_life.token();
    try {
        Task<CloudBackupStatus> fetching = service.status(uid);
        CloudBackupStatus status = co_await fetching;
        // The token is tested first, since m_uid may only be read while the tracker lives. An
        // answer for a former user is dropped.
        if (alive && m_uid == uid) {
            m_lastRefreshMillis = m_clock.nowUtcMillis();
            m_state.set(State{std::move(status), true, false});
        }
    } catch (...) {
        // A failure leaves the state as it is, and the timeout goes on running.
        logDebug(QStringLiteral("Rodo Dad backup status refresh failed: ") + describeException(std::current_exception()));
    }
    // The service outlives every screen; the start time is forgotten also when the screen went.
    service.clearStatusFetchDeadline(uid);
    if (alive)
        m_refreshing = false;
}

void BackupStatusTracker::armTimeout(const QString &uid, qint64 startMillis)
{
    m_timeout.cancel();
    // Time counts from the given start, not from now: with a length of 10'000 and a start 4'000 ms
    // ago, 6'000 ms remain. With nothing left, the state turns timed out at once and no timer is
    // set.
    const qint64 remaining = m_timeoutLength.count() - (m_clock.nowUtcMillis() - startMillis);
    State next = m_state.value();
    if (remaining <= 0) {
        next.timedOut = true;
        m_state.set(next);
        return;
    }
    next.timedOut = false;
    m_state.set(next);
    m_timeout = m_clock.singleShot(std::chrono::milliseconds(remaining), [this, uid] {
        if (m_uid != uid)
            return;
        State timedOut = m_state.value();
        timedOut.timedOut = true;
        m_state.set(timedOut);
    });
}

void BackupStatusTracker::resumed()
{
    if (!m_uid || m_refreshing)
        return;
    // Only a successful refresh records its time, so after a failed one the next resume tries
    // again without waiting for the gap.
    if (m_lastRefreshMillis && m_clock.nowUtcMillis() - *m_lastRefreshMillis < m_refreshGap.count())
        return;
    fireAndForget(refresh(*m_uid), QStringLiteral("backup status"));
}

void BackupStatusTracker::guardChanged()
{
    // Catches up on a refresh that was skipped while the guard was paused; a status already loaded
    // is left to resumed.
    if (m_guard.state() == CloudGuardState::paused || !m_uid || m_state.value().loaded || m_refreshing)
        return;
    fireAndForget(refresh(*m_uid), QStringLiteral("backup status"));
}
