#pragma once

#include "backup/cloud_backup_status.h"
#include "common/async/life_guard.h"
#include "common/async/task.h"
#include "common/clock.h"
#include "common/observable/value_holder.h"

#include <QString>
#include <chrono>
#include <memory>
#include <optional>

class AuthUser;
class CloudBackupService;
class CloudLaunchGuard;

// The signed-in account's cloud backup status as the Rodo Dad shows it: fetched when the account
// changes, on return to the application (at most every 30 seconds), when the launch guard lets
// the cloud run and after the backup dialog; the wait counts as timed out after 10 seconds from
// the first fetch. A status belongs to one account and is dropped when the account changes.
class BackupStatusTracker {
public:
    static constexpr std::chrono::seconds kRefreshGap{30};
    static constexpr std::chrono::seconds kTimeout{10};

    struct State {
        std::optional<CloudBackupStatus> status;
        bool loaded = false;
        bool timedOut = false;
        bool operator==(const State &other) const
        {
            return loaded == other.loaded && timedOut == other.timedOut && status.has_value() == other.status.has_value() &&
                   (!status || (status->accountSnapshot == other.status->accountSnapshot &&
                                status->legacySnapshots == other.status->legacySnapshots && status->thisDeviceId == other.status->thisDeviceId));
        }
    };

    // Without a backup service nothing is ever fetched.
    BackupStatusTracker(CloudBackupService *service, CloudLaunchGuard &guard, Clock &clock, std::chrono::milliseconds refreshGap = kRefreshGap,
                        std::chrono::milliseconds timeout = kTimeout);
    BackupStatusTracker(const BackupStatusTracker &) = delete;
    BackupStatusTracker &operator=(const BackupStatusTracker &) = delete;
    ~BackupStatusTracker();

    ValueHolder<State> &state() { return m_state; }
    // The account whose status is shown: a signed-in user that is no guest.
    const std::optional<QString> &uid() const { return m_uid; }
    // A fetch runs.
    bool refreshing() const { return m_refreshing; }

    // A value of the auth-state stream: a new account drops the old status and fetches its own.
    void userChanged(const std::optional<AuthUser> &user);
    // Fetches now for the account unless the guard holds the cloud back.
    Task<> refresh(QString uid);
    // The application came back to the front.
    void resumed();
    // The launch guard changed: a status it held back is fetched once it lets the cloud run.
    void guardChanged();

private:
    void armTimeout(const QString &uid, qint64 startMillis);

    CloudBackupService *m_service;
    std::chrono::milliseconds m_refreshGap;
    std::chrono::milliseconds m_timeoutLength;
    CloudLaunchGuard &m_guard;
    Clock &m_clock;
    ValueHolder<State> m_state;
    std::optional<QString> m_uid;
    std::optional<qint64> m_lastRefreshMillis;
    bool m_refreshing = false;
    TimerHandle m_timeout;
    LifeGuard m_life;
};
