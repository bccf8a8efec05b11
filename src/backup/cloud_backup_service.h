#pragma once

#include "backup/backup_summary.h"
#include "backup/cloud_backup_status.h"
#include "backup/snapshot_scratch_space.h"
#include "common/async/life_guard.h"
#include "common/async/task.h"
#include "common/observable/stream.h"

#include <QHash>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AuthService;
class AuthUser;
class Clock;
class DeviceIdentity;
class LibrarySnapshotService;
class RemoteBackupStore;
class Repositories;
class UnsyncedBandsController;
struct LibraryRestoreResult;

// Backs the signed-in user's library up to the cloud and restores it. A backup is a snapshot of
// the synced tables only, kept in the account's one slot, whichever device made it. A sign-in
// backs up on its own at most once a day, never from an empty library and never over another
// device's non-empty backup; replacing that one needs the user's consent.
class CloudBackupService {
public:
    static constexpr std::chrono::seconds kDownloadLimit{120};
    static constexpr std::chrono::hours kAutomaticInterval{24};

    struct Services {
        DeviceIdentity &identity;
        RemoteBackupStore &store;
        Repositories &repositories;
        LibrarySnapshotService &snapshots;
        UnsyncedBandsController &unsynced;
        Clock &clock;
        // Gives the tour songs their pictures again after a restore; none: nothing to give.
        std::function<Task<int>()> backfillTourArt;
    };

    // The scratch folders of backups and restores live under the root.
    CloudBackupService(Services services, QString scratchRoot = SnapshotScratchSpace::defaultRoot());
    ~CloudBackupService();
    CloudBackupService(const CloudBackupService &) = delete;
    CloudBackupService &operator=(const CloudBackupService &) = delete;

    // Whether unattended cloud work may run now for the user.
    using MayRunUnattended = std::function<Task<bool>(QString uid)>;
    // Every signed-in event of a real account asks the guard, waits for the band bootstrap (a
    // failure is logged) and backs up automatically for the account still signed in, then tells
    // the guard the backup settled. A second call replaces the first.
    void bindAuth(AuthService &auth, MayRunUnattended mayRunUnattended, std::function<Task<>()> bootstrap,
                  std::function<void()> reportBackupSettled);

    Task<CloudBackupStatus> status(QString userId);
    // When the user's status fetch began, kept across screens so that the wait a screen shows
    // counts from the first fetch: the first call since the last clearing sets it to now (UTC ms).
    qint64 statusFetchDeadlineStart(const QString &userId);
    void clearStatusFetchDeadline(const QString &userId) { m_statusFetchStarts.remove(userId); }
    Task<LibraryBackupSummary> buildSummary();
    // Uploads a snapshot of the synced tables to the account slot. Another device's non-empty
    // backup there fails with CloudBackupConsentRequired unless replacing names that device.
    Task<DeviceSnapshotSummary> backUpNow(QString userId, std::optional<LibraryBackupSummary> library = std::nullopt,
                                          std::optional<DeviceSnapshotSummary> replacing = std::nullopt);
    // None when another runs or it skipped; it never fails, a reason to skip is logged.
    Task<std::optional<DeviceSnapshotSummary>> backUpAutomatically(QString userId);
    // Downloads the slot within two minutes, checks it and restores the synced tables after a
    // safety copy; a download that fails leaves the device as it was (CloudSnapshotDownloadFailed).
    Task<LibraryRestoreResult> restore(QString userId, QString slotId);
    Task<> removeLegacySnapshot(QString userId, QString slotId);
    // This device as backups name it.
    DeviceIdentity &identity() { return m_services.identity; }

private:
    Task<DeviceSnapshotSummary> runBackUp(QString userId, bool hasLibrary, LibraryBackupSummary library, bool hasReplacing,
                                          DeviceSnapshotSummary replacing);
    Task<> requireConsent(QString userId, bool hasReplacing, DeviceSnapshotSummary replacing);
    Task<std::optional<DeviceSnapshotSummary>> tryAutomaticBackup(QString userId);
    Task<> onSignedIn(AuthUser user);
    Task<> downloadInto(QString path, QString userId, QString slotId);

    Services m_services;
    SnapshotScratchSpace m_scratch;
    bool m_automaticRunning = false;
    QHash<QString, qint64> m_statusFetchStarts;
    AuthService *m_auth = nullptr;
    MayRunUnattended m_mayRunUnattended;
    std::function<Task<>()> m_bootstrap;
    std::function<void()> m_reportBackupSettled;
    StreamSubscription m_authState;
    LifeGuard m_life;
};
