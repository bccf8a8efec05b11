/*
 * Keeps the dialog's whole visible condition in one observable State and changes it by replacing
 * that State, so watchers see complete steps. An action calls begin, awaits the service, reloads
 * where the cloud content may have changed, and then calls end with a notice or none. Each
 * coroutine takes a life token before its first suspension and tests it after awaiting, because
 * the model may have been destroyed by then and its members must not be touched. The busy flag is
 * only published here: no action tests it, so callers have to keep a second action from starting.
 */
#include "screen_models/backup/cloud_backup_dialog_model.h"

#include "backup/cloud_backup_errors.h"
#include "backup/cloud_backup_service.h"
#include "backup/device_identity.h"
#include "common/errors.h"
#include "data/snapshot/library_snapshot_service.h"
#include "screen_models/backup/cloud_backup_texts.h"

namespace {

// Two absent statuses are equal and an absent one differs from a present one. Otherwise the device
// id, the account snapshot and the legacy snapshots decide, so a field that should count as a
// change has to be added here.
bool sameStatus(const std::optional<CloudBackupStatus> &a, const std::optional<CloudBackupStatus> &b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || (a->thisDeviceId == b->thisDeviceId && a->accountSnapshot == b->accountSnapshot &&
                  a->legacySnapshots == b->legacySnapshots);
}

QString failureText(const std::exception_ptr &error)
{
    return describeException(error);
}

} // namespace

// The loads counter takes part, so a reload that brings identical content still yields a State
// unequal to the one before. A new State field must be added to this list, or a change to it alone
// would compare as no change.
bool CloudBackupDialogModel::State::operator==(const State &other) const
{
    return loading == other.loading && loadError == other.loadError && sameStatus(status, other.status) && summary == other.summary &&
           deviceName == other.deviceName && busy == other.busy && progressText == other.progressText && notice == other.notice &&
           editingName == other.editingName && loads == other.loads;
}

CloudBackupDialogModel::CloudBackupDialogModel(CloudBackupService &service, QString userId)
    : m_service(service), m_userId(std::move(userId))
{
}

// Ends the tokens held by suspended coroutines, which then return without using m_state or
// m_service.
CloudBackupDialogModel::~CloudBackupDialogModel()
{
    m_life.end();
}

// Works on a copy and stores it with a single set, so fields changed in one lambda, such as busy
// and progressText, are never published half changed. The lambda runs before update returns, which
// is why callers can capture their locals by reference.
template<typename F>
void CloudBackupDialogModel::update(F change)
{
    State next = m_state.value();
    change(next);
    m_state.set(std::move(next));
}

// Leaves busy and notice alone, so runBackUp and remove can call it in the middle of an action.
// Its failures end up in loadError and are not thrown on to those callers.
Task<> CloudBackupDialogModel::load()
{
    const LifeToken alive = m_life.token();
    update([](State &state) {
        state.loading = true;
        state.loadError.reset();
    });
    // Started together, awaited in turn.
    Task<CloudBackupStatus> status = m_service.status(m_userId);
    Task<LibraryBackupSummary> summary = m_service.buildSummary();
    Task<QString> name = m_service.identity().name();
    try {
        // All three results are held in locals until the last has arrived, so a failure of one
        // never leaves a mix of new and old content in the State.
        CloudBackupStatus loadedStatus = co_await status;
        LibraryBackupSummary loadedSummary = co_await summary;
        QString loadedName = co_await name;
        if (!alive)
            co_return;
        update([&](State &state) {
            state.loading = false;
            state.status = std::move(loadedStatus);
            state.summary = std::move(loadedSummary);
            state.deviceName = std::move(loadedName);
            ++state.loads;
        });
    } catch (...) {
        if (!alive)
            co_return;
        const QString text = QStringLiteral("Could not load backup status: ") + failureText(std::current_exception());
        // Status, summary, name and the loads counter keep their values from the last successful
        // load; only the error text is added.
        update([&](State &state) {
            state.loading = false;
            state.loadError = text;
        });
    }
}

// Clears the previous action's notice, so an old result does not stand beside the new progress
// line.
void CloudBackupDialogModel::begin(const QString &progress)
{
    update([&](State &state) {
        state.busy = true;
        state.progressText = progress;
        state.notice.reset();
    });
}

// Without a notice the field stays as begin left it, which is empty. A successful restore or
// removal ends that way.
void CloudBackupDialogModel::end(std::optional<Notice> notice)
{
    update([&](State &state) {
        state.busy = false;
        state.progressText.reset();
        if (notice)
            state.notice = std::move(notice);
    });
}

Task<> CloudBackupDialogModel::backUp(std::optional<DeviceSnapshotSummary> replacing)
{
    // Not a coroutine itself: an optional parameter of a coroutine is destroyed twice by g++ 12.
    const bool hasReplacing = replacing.has_value();
    // The flag tells a default-built summary, used only as a filler, from a snapshot the user
    // really agreed to replace.
    return runBackUp(hasReplacing, replacing.value_or(DeviceSnapshotSummary()));
}

Task<> CloudBackupDialogModel::runBackUp(bool hasReplacing, DeviceSnapshotSummary replacing)
{
    const LifeToken alive = m_life.token();
    begin(QStringLiteral("Backing up this device..."));
    std::optional<Notice> notice;
    // C++ does not allow co_await inside a catch handler, so the handlers only record what to do
    // and the reload follows after them.
    bool reload = false;
    try {
        std::optional<DeviceSnapshotSummary> agreed;
        if (hasReplacing)
            agreed = replacing;
        Task<DeviceSnapshotSummary> backingUp = m_service.backUpNow(m_userId, std::nullopt, agreed);
        co_await backingUp;
        reload = true;
        notice = Notice{QStringLiteral("Backup saved to the cloud."), false};
    } catch (const CloudBackupConsentRequired &) {
        // The cloud state is no longer the one the user agreed to, so this failure reloads too.
        // The other failures keep the content already shown.
        reload = true;
        notice = Notice{QStringLiteral("Another device took the backup over - reopen to see the current state."), true};
    } catch (const CloudBackupSignInRequired &error) {
        notice = Notice{error.userMessage(), true};
    } catch (...) {
        notice = Notice{QStringLiteral("Backup failed: ") + failureText(std::current_exception()), true};
    }
    if (!alive)
        co_return;
    // The reload comes before end, so the dialog stays busy until the fresh status is in place and
    // the notice appears together with it.
    if (reload) {
        Task<> loading = load();
        co_await loading;
        if (!alive)
            co_return;
    }
    end(notice);
}

// The result goes back to the caller even when the model is gone; only the State update is skipped
// then.
Task<std::optional<LibraryRestoreResult>> CloudBackupDialogModel::restore(DeviceSnapshotSummary snapshot)
{
    const LifeToken alive = m_life.token();
    begin(cloudBackupTexts::restoringProgress(snapshot));
    std::optional<LibraryRestoreResult> result;
    std::optional<Notice> notice;
    try {
        Task<LibraryRestoreResult> restoring = m_service.restore(m_userId, snapshot.slotId);
        result = co_await restoring;
    } catch (const CloudBackupSignInRequired &error) {
        notice = Notice{error.userMessage(), true};
    } catch (...) {
        notice = Notice{QStringLiteral("Restore failed: ") + failureText(std::current_exception()), true};
    }
    if (alive)
        end(notice);
    co_return result;
}

Task<> CloudBackupDialogModel::remove(DeviceSnapshotSummary snapshot)
{
    const LifeToken alive = m_life.token();
    begin(cloudBackupTexts::removingProgress(snapshot));
    std::optional<Notice> notice;
    try {
        Task<> removing = m_service.removeLegacySnapshot(m_userId, snapshot.slotId);
        co_await removing;
        // load uses the model's members, so it may start only while the model lives. A failed
        // reload sets loadError and does not turn into a "Remove failed" notice.
        if (alive) {
            Task<> loading = load();
            co_await loading;
        }
    } catch (...) {
        notice = Notice{QStringLiteral("Remove failed: ") + failureText(std::current_exception()), true};
    }
    if (alive)
        end(notice);
}

void CloudBackupDialogModel::startEditingName()
{
    update([](State &state) { state.editingName = true; });
}

void CloudBackupDialogModel::cancelEditingName()
{
    update([](State &state) { state.editingName = false; });
}

// Works outside begin and end, so it shows no progress line. "  Studio Mac " is saved as "Studio
// Mac", and text of spaces alone only closes the editor.
Task<> CloudBackupDialogModel::saveName(QString text)
{
    const QString name = text.trimmed();
    if (name.isEmpty()) {
        cancelEditingName();
        co_return;
    }
    const LifeToken alive = m_life.token();
    Task<> saving = m_service.identity().setName(name);
    co_await saving;
    if (!alive)
        co_return;
    // Takes over the saved name directly instead of loading again, and only after setName has
    // finished, so the editor stays open until then.
    update([&](State &state) {
        state.deviceName = name;
        state.editingName = false;
    });
}
