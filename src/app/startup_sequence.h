#pragma once

#include "backup/production_backup_store.h"
#include "band/band_startup.h"
#include "common/async/task.h"
#include "common/observable/stream.h"
#include "common/observable/value_holder.h"
#include "exit/dock_exit_observer.h"
#include "signin/auth_startup.h"
#include "sync/active_band_engines.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ActiveBandController;
class ActiveSyncController;
class AppDatabase;
class ChartFontController;
class Clock;
class CloudBackupService;
class CloudGuardLifecycle;
class CloudLaunchGuard;
class CloudLaunchWiring;
class DataDirectory;
class DesktopWindow;
class DeviceIdentity;
class DesktopWindowPlacementController;
class DisplayInfo;
class FolderArtDiskCache;
class GrpcCloudStores;
class IncomingLinks;
class LibraryArtSizeController;
class LibrarySnapshotService;
class LocalIdentity;
class SongConflictCopies;
class MarketingConsentStore;
class PreferenceStore;
class QNetworkAccessManager;
class RemoteBackupStore;
class SqliteRepositories;
class SyncFailedBandsController;
class SyncNowController;
class SyncStatusController;
class ThemeModeController;
class UnsyncedBandsController;
class VideoPositionController;
class VideoSizeController;

// What the start-up is given by the assembly.
struct StartupInputs {
    DataDirectory &dataDirectory;
    PreferenceStore &preferences;
    Clock &clock;
    DesktopWindow &window;
    DisplayInfo &displays;
    // Opens a sign-in's address in the browser; none: the browser cannot be opened.
    BrowserOpener openBrowser = {};
    // Makes the account service over the data directory; none: from the build's cloud
    // configuration (tests pass their fakes' endpoints).
    std::function<AuthServices(const QString &dataDirectory)> startAuth = {};
    // The links the host was opened with; none: no host hands links over.
    IncomingLinks *incomingLinks = nullptr;
    // Where the band service talks to; none: the build's (tests pass their fakes').
    std::optional<BandEndpoints> bandEndpoints = std::nullopt;
    // Where cloud backups are kept; none: the build's (tests pass their fake's).
    std::optional<BackupStorageLocation> backupStorage = std::nullopt;
    // Where backups and restores put their snapshot files for a while; empty: the user's
    // private scratch folder.
    QString backupScratchRoot = QString();
    // The artwork disk cache whose folder the start-up makes in the data directory; none: no
    // artwork is kept on disk.
    FolderArtDiskCache *artCache = nullptr;
    // The docked players the exit stops; none: nothing docks.
    std::vector<DockExitObserver::Player> exitPlayers = {};
};

// Cloud backups of the signed-in account; made only with the cloud back end.
struct CloudBackupServices {
    std::unique_ptr<QNetworkAccessManager> network;
    std::unique_ptr<RemoteBackupStore> store;
    std::unique_ptr<DeviceIdentity> identity;
    std::unique_ptr<CloudBackupService> service;
    // The first-run tour's seeding, once the session has made it: a restore gives the tour songs
    // their pictures again through it.
    std::function<Task<int>()> backfillTourArt;

    CloudBackupServices();
    ~CloudBackupServices();
};

// The long-lived services the start-up creates, once, for the root view.
struct StartupProducts {
    QString dataDirectory;
    AuthServices auth;
    std::unique_ptr<LocalIdentity> identity;
    std::unique_ptr<DesktopWindowPlacementController> windowPlacement;
    std::unique_ptr<AppDatabase> database;
    std::unique_ptr<SqliteRepositories> repositories;
    // The conflict copies of the run, shared by the editors' saves and the band sync engines.
    std::unique_ptr<SongConflictCopies> conflictCopies;
    std::unique_ptr<LibrarySnapshotService> snapshots;
    StreamSubscription identityMirror;
    std::unique_ptr<SyncStatusController> syncStatus;
    std::unique_ptr<SyncNowController> syncNow;
    std::unique_ptr<ActiveSyncController> activeSync;
    std::unique_ptr<ThemeModeController> theme;
    std::unique_ptr<ChartFontController> chartFont;
    std::unique_ptr<VideoSizeController> videoSize;
    std::unique_ptr<VideoPositionController> videoPosition;
    std::unique_ptr<LibraryArtSizeController> libraryArtSize;
    // The docked video is collapsed; shared by the transport and the playback keys.
    std::unique_ptr<ValueHolder<bool>> videoHidden;
    std::unique_ptr<ActiveBandController> activeBand;
    std::unique_ptr<UnsyncedBandsController> unsyncedBands;
    std::unique_ptr<SyncFailedBandsController> syncFailedBands;
    BandServices band;
    std::unique_ptr<CloudLaunchGuard> cloudGuard;
    std::unique_ptr<CloudGuardLifecycle> cloudGuardLifecycle;
    // None without the cloud back end or when the backup store cannot be made.
    std::unique_ptr<CloudBackupServices> backup;
    std::unique_ptr<CloudLaunchWiring> cloudLaunch;
    // The cloud stores of the REST service; none offline, and then no band syncs.
    std::unique_ptr<GrpcCloudStores> cloudStores;
    // Builds the engines of a cloud band bound to the account; none without cloud stores.
    BandSyncEnginesFactory engineFactory;
    // Where the user's marketing-email choice is kept; none without cloud stores.
    MarketingConsentStore *consentStore = nullptr;
    // The one tear-down before the process exits: the cloud back end's sync and client when
    // there is one, the docked players, the library.
    std::unique_ptr<DockExitObserver> exitObserver;

    StartupProducts();
    StartupProducts(StartupProducts &&) noexcept;
    StartupProducts &operator=(StartupProducts &&) noexcept;
    ~StartupProducts();
};

// Creates the services in their fixed order; throws only StartupFailure.
Task<StartupProducts> buildStageQuire(StartupInputs inputs);
