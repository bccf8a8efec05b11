/*
 * Runs the library backup, the restore and the cloud backup dialog as coroutines. Each public
 * entry starts its flow through runGuarded with this object's life token, while the file work sits
 * in free functions that use only the services passed to them. How a file step ended reaches the
 * message bar as one sentence. Alongside this, a status tracker follows the cloud backup: the app
 * becoming active, a cloud guard change and a closed backup dialog all prompt it, and its changes
 * are passed on through m_changed.
 */
#include "screens/band/flows/backup_flows.h"

#include "common/errors.h"
#include "common/log.h"
#include "data/snapshot/library_snapshot_service.h"
#include "screen_models/band/flows/band_flow_rules.h"
#include "screens/backup/cloud_backup_dialog.h"
#include "screens/band/flows/run_flow.h"
#include "screens/band/seams/band_screen_host.h"
#include "screens/band/seams/band_screen_services.h"
#include "shell/desktop/file_dialogs.h"
#include "shell/dialogs/confirm_dialogs.h"
#include "shell/keyboard/message_bar_host.h"
#include "shell/widgets/bullet_list.h"
#include "signin/cloud_launch_guard.h"
#include "sync/account/auth_service.h"

#include <QGuiApplication>
#include <QLabel>

namespace {

// The save and the open dialog share this list, so a backup saved here can be picked again for a
// restore.
const QStringList kBackupExtensions{QStringLiteral("sqlite")};

DestructiveConfirmRequest restoreConfirmation()
{
    DestructiveConfirmRequest request;
    request.title = QStringLiteral("Restore library from backup?");
    for (const QString &line : {QStringLiteral("This replaces your current local library with the selected backup."),
                                QStringLiteral("A safety copy of your current library is saved first."),
                                QStringLiteral("This device-only action is not synced.")}) {
        auto *label = new QLabel(line);
        label->setWordWrap(true);
        request.items.push_back(label);
    }
    request.confirmLabel = QStringLiteral("Restore");
    request.secondConfirmBody = QStringLiteral("A safety copy of your current library is saved first, so this can be reversed.");
    return request;
}

// The library written to the path; what the message bar then says.
Task<QString> backUpTo(LibrarySnapshotService &snapshots, QString path)
{
    Task<> writing = snapshots.backupTo(path);
    // A failed write throws out of this await, so the success sentence is built only after the
    // write has finished.
    co_await writing;
    co_return QStringLiteral("Library backup saved to ") + path;
}

Task<QString> restoreFrom(LibrarySnapshotService &snapshots, QString path)
{
    Task<LibraryRestoreResult> restoring = snapshots.restoreFrom(std::move(path));
    co_return bandFlowRules::libraryRestoredText(co_await restoring);
}

// Shows how a snapshot step ended: its own sentence, or the failure prefix and the error's text.
Task<> reportSnapshotStep(Task<QString> step, MessageBarHost &messages, QString failurePrefix)
{
    QString text;
    // Errors of the step end here, which lets the callers carry on to their last lines. An error
    // reading "disk full" under the backup prefix is shown as "Backup failed: disk full".
    try {
        text = co_await step;
    } catch (...) {
        text = failurePrefix + describeException(std::current_exception());
    }
    messages.showMessage(text);
}

// Asks where to back the library up to and writes it there. It needs nothing of the screen, so a
// backup asked for before the screen closed is still written and reported.
Task<> backUpLibrary(FileDialogs &files, LibrarySnapshotService &snapshots, MessageBarHost &messages, QWidget *dialogParent)
{
    Task<std::optional<QString>> asking =
        files.saveFile(dialogParent, kBackupExtensions, QStringLiteral("Backup library"), snapshots.suggestedBackupFilename());
    const std::optional<QString> path = co_await asking;
    // No path means the dialog was dismissed: nothing is written and no message appears.
    if (!path)
        co_return;
    Task<> reporting = reportSnapshotStep(backUpTo(snapshots, *path), messages, QStringLiteral("Backup failed: "));
    co_await reporting;
}

} // namespace

BackupFlows::BackupFlows(BandScreenServices &services, BandScreenHost &host, std::function<void()> changed)
    : m(services), m_host(host), m_changed(std::move(changed)),
      m_status(m.cloudBackup, m.cloudLaunchGuard, m.clock, m.backupStatusRefreshGap, m.backupStatusTimeout)
{
    m_status.state().subscribe(host.page(), [this](const BackupStatusTracker::State &) { m_changed(); });
}

BackupFlows::~BackupFlows()
{
    // A destructor's body runs before its members are destroyed, so the tokens are ended while the
    // tracker and the other members still exist.
    m_life.end();
}

void BackupFlows::opened()
{
    // Only the change to active counts; going to the background does nothing. Each call of
    // opened() adds another connection, so it belongs to the screen's opening and should run once.
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, m_host.page(), [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            m_status.resumed();
    });
    m_guardWatch = m.cloudLaunchGuard.subscribe([this](const CloudGuardState &) {
        // Called directly because the subscription in the constructor reports changes of the
        // tracker's state, not of the guard.
        m_changed();
        m_status.guardChanged();
    });
}

void BackupFlows::backupLibrary(QWidget *context)
{
    // The raw pointer becomes a QPointer in the coroutine's parameter, so the flow can tell if the
    // widget has been destroyed.
    runGuarded(backup(context), lifeToken(), m.messages, QStringLiteral("Backup failed"));
}

OwnedTask<> BackupFlows::backup(QPointer<QWidget> context)
{
    if (m.files == nullptr)
        co_return;
    // The page stands in as the dialog's parent when no context was given or it is already gone.
    Task<> backingUp = backUpLibrary(*m.files, m.snapshots, m.messages, context ? context.data() : m_host.page());
    co_await backingUp;
    // Reached after a dismissed dialog, a finished backup and a failed write alike, since the
    // write's error has already been turned into a message.
    m_host.restoreListFocus();
}

void BackupFlows::restoreLibrary(QWidget *context)
{
    runGuarded(restore(context), lifeToken(), m.messages, QStringLiteral("Restore failed"));
}

// The restore goes on to its end and reports if the screen closes once it has started.
OwnedTask<> BackupFlows::restore(QPointer<QWidget> context)
{
    if (m.files == nullptr)
        co_return;
    Task<std::optional<PickedFile>> picking = m.files->pickFiles(context ? context.data() : m_host.page(), kBackupExtensions);
    const std::optional<PickedFile> picked = co_await picking;
    if (picked) {
        // Picking a file changes nothing yet. The library is replaced only after this second step
        // is confirmed, and refusing it goes straight to the focus line below.
        Task<bool> asking = showDestructiveConfirmDialog(m.layers, m_host.page(), restoreConfirmation());
        const bool confirmed = co_await asking;
        if (confirmed) {
            Task<> reporting = reportSnapshotStep(restoreFrom(m.snapshots, picked->path), m.messages, QStringLiteral("Restore failed: "));
            co_await reporting;
        }
    }
    m_host.restoreListFocus();
}

void BackupFlows::openCloudBackup(QWidget *)
{
    runGuarded(cloudBackup(), lifeToken(), m.messages, QStringLiteral("Cloud backup failed"));
}

OwnedTask<> BackupFlows::cloudBackup()
{
    const std::optional<AuthUser> user = m.auth.currentUser();
    if (m.cloudBackup == nullptr || !user)
        co_return;
    // Kept for the whole flow, so the dialog and the refresh after it concern the same account.
    const QString uid = user->uid();
    try {
        Task<> showing = showCloudBackupDialog(
            CloudBackupDialogServices{.dialogs = m.layers, .messages = m.messages, .clock = m.clock, .service = *m.cloudBackup}, uid);
        co_await showing;
    } catch (...) {
        logDebug(QStringLiteral("Rodo Dad cloud backup dialog failed: ") + describeException(std::current_exception()));
    }
    // Refreshed after the dialog has closed, because the backup may have changed while it was
    // open.
    Task<> refreshing = m_status.refresh(uid);
    co_await refreshing;
    m_host.restoreListFocus();
}
