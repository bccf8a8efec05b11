#pragma once

#include "common/async/life_guard.h"
#include "common/async/owned_task.h"
#include "common/async/task.h"
#include "common/observable/subscription.h"
#include "screen_models/band/flows/backup_status_tracker.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class AuthUser;
class BandScreenHost;
class QWidget;
struct BandScreenServices;

// The Rodo Dad's backup actions: the whole library to a file and back, and the Cloud Backup
// dialog; and the signed-in account's cloud backup status, fetched again when the account
// changes, when the application comes back to the front, when the launch guard lets the cloud
// run and after the dialog. `changed` runs after every change of the status.
class BackupFlows {
public:
    BackupFlows(BandScreenServices &services, BandScreenHost &host, std::function<void()> changed);
    BackupFlows(const BackupFlows &) = delete;
    BackupFlows &operator=(const BackupFlows &) = delete;
    ~BackupFlows();

    LifeToken lifeToken() const { return m_life.token(); }

    BackupStatusTracker &status() { return m_status; }

    // Starts following the application's lifecycle and the launch guard (whose pause the backup
    // line shows too).
    void opened();
    void userChanged(const std::optional<AuthUser> &user) { m_status.userChanged(user); }

    void backupLibrary(QWidget *context);
    void restoreLibrary(QWidget *context);
    void openCloudBackup(QWidget *context);

private:
    OwnedTask<> backup(QPointer<QWidget> context);
    OwnedTask<> restore(QPointer<QWidget> context);
    OwnedTask<> cloudBackup();

    BandScreenServices &m;
    BandScreenHost &m_host;
    std::function<void()> m_changed;
    BackupStatusTracker m_status;
    Subscription m_guardWatch;
    LifeGuard m_life;
};
