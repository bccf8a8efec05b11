/*
 * Builds the run's long-lived services in one coroutine, runSteps(), which fills a StartupProducts
 * member by member; later services take references to what earlier ones made, so the order
 * matters. The data directory comes first, then the account service, the window, the library
 * database, the settings controllers, the band services, and last the cloud parts and the exit
 * observer. buildStageQuire() runs it and turns other exceptions into StartupFailure. A null
 * auth.rest stands for offline: the cloud helpers then leave their products empty and the exit
 * gets no cloud steps.
 */
#include "app/startup_sequence.h"

#include "app/cloud_guard_lifecycle.h"
#include "backup/cloud_backup_service.h"
#include "backup/device_identity.h"
#include "backup/remote_backup_store.h"
#include "band_rules/remote_member_store.h"
#include "common/async/fire_and_forget.h"
#include "common/errors.h"
#include "common/log.h"
#include "data/art/folder_art_disk_cache.h"
#include "data/db/app_database.h"
#include "data/db/data_directory.h"
#include "data/repository/local_identity.h"
#include "data/snapshot/library_snapshot_service.h"
#include "data/sqlite_repositories.h"
#include "exit/dock_exit_observer.h"
#include "remote/grpc_cloud_stores.h"
#include "settings/band_state.h"
#include "settings/chart_font_controller.h"
#include "settings/config/build_info.h"
#include "settings/library_art_size.h"
#include "settings/theme_mode_controller.h"
#include "settings/video_position_controller.h"
#include "settings/video_size.h"
#include "shell/analytics/pilot_analytics.h"
#include "shell/startup/startup_step.h"
#include "shell/window/desktop_window.h"
#include "shell/window/desktop_window_placement_controller.h"
#include "signin/cloud_launch_guard.h"
#include "signin/cloud_launch_wiring.h"
#include "signin/identity_mirror.h"
#include "signin/rest_auth_service.h"
#include "sync/account/auth_service.h"
#include "sync/band_sync_engines.h"
#include "sync/remote_entity_store.h"
#include "sync/sync_now_controller.h"
#include "sync/sync_status_controller.h"

#include <QNetworkAccessManager>

// Defaulted here because the header only forward-declares most of the types the unique_ptr members
// own, and destroying them needs the complete types. A move hands over the pointers and leaves the
// pointed-to objects at their addresses, so references taken during the start-up outlive it.
StartupProducts::StartupProducts() = default;
StartupProducts::StartupProducts(StartupProducts &&) noexcept = default;
StartupProducts &StartupProducts::operator=(StartupProducts &&) noexcept = default;
StartupProducts::~StartupProducts() = default;
// Declaring the destructor leaves this type without a move, and its unique_ptr members rule out a
// copy, so an instance keeps its address; startCloudBackups() captures that address.
CloudBackupServices::CloudBackupServices() = default;
CloudBackupServices::~CloudBackupServices() = default;

namespace {

// The first unit of work opens the database and brings it to the current schema; unlike a
// watched query's first emission, it fails when the database cannot be opened.
Task<> openLibrary(AppDatabase &database)
{
    // The empty unit of work reads and writes nothing itself; running it is what forces the open.
    auto touch = [](DbSession &) {};
    co_await database.run(std::move(touch));
}

// A restore stopped after its tables committed gets its files before anything reads them; a
// failure leaves them staged for the next start.
Task<> finishInterruptedRestore(LibrarySnapshotService &snapshots)
{
    try {
        co_await snapshots.finishInterruptedRestore();
    } catch (...) {
        // Logged and not rethrown, so the start-up carries on with its next step.
        logDebug(QStringLiteral("Restore: couldn't finish an interrupted restore: ") + describeException(std::current_exception()));
    }
}

// The running build's number, for the cloud launch guard.
Task<QString> runningBuildNumber()
{
    // Nothing is awaited; the coroutine form gives the guard a task to call for, and the build
    // info is loaded when that task runs.
    co_return BuildInfo::load().buildNumber;
}

// With the REST service, the gRPC stores carry every cloud band's sync and the consent; the
// engines start on a sign-in unless the launch guard holds them (neither armed nor in an
// attended pass). Offline nothing syncs.
void wireCloudStores(StartupProducts &products, Clock &clock)
{
    // Offline leaves cloudStores, consentStore and engineFactory empty; exitSteps() tests
    // cloudStores to decide on its cloud steps.
    if (products.auth.rest == nullptr)
        return;
    // Takes the account, identity and repositories by dereference, so those products must exist
    // before this call. The generator gets its seed from the system's, so it differs from run to
    // run.
    products.cloudStores = std::make_unique<GrpcCloudStores>(
        products.auth.firestore,
        GrpcCloudStores::Services{
            .tokens = *products.auth.rest, .clock = clock, .identity = *products.identity, .noteSync = products.repositories->noteSync()},
        QRandomGenerator(QRandomGenerator::system()->generate()));
    products.consentStore = &products.cloudStores->consent();
    // The products move to their owner: the factory holds what they point at, never the products.
    GrpcCloudStores &stores = *products.cloudStores;
    // Each reference is to the object behind a unique_ptr, which stays put when the products are
    // moved out of runSteps(). A reference to a member of the products themselves would dangle
    // after that move.
    const BandSyncEngines::Services services{.repositories = *products.repositories,
                                             .status = *products.syncStatus,
                                             .syncFailedBands = *products.syncFailedBands,
                                             .identity = *products.identity,
                                             .clock = clock,
                                             .conflictCopies = *products.conflictCopies};
    AuthService &auth = *products.auth.service;
    CloudLaunchGuard &guard = *products.cloudGuard;
    // Called per band, later than the start-up: services is captured by value, the rest by
    // reference to objects the products own. The factory must not be called once those are gone.
    products.engineFactory = [&stores, services, &auth, &guard](const QString &bandId) {
        auto engines = std::make_unique<BandSyncEngines>(bandId, stores.forBand(), services);
        // True means hold. Unarmed with no attended pass gives true and the engines wait; unarmed
        // during an attended pass gives false, and so does armed in either case. The guard is
        // asked at each call, so a later change of its state counts.
        engines->bindAuth(auth, [&guard] { return guard.state() != CloudGuardState::armed && !guard.attendedPassRunning(); });
        return engines;
    };
}

Task<> terminateCloudClient(GrpcCloudStores &stores)
{
    // terminate() is a plain call; the coroutine around it only gives the exit step the task it
    // has to return.
    stores.terminate();
    co_return;
}

// The exit's steps over what the start-up made. With a cloud back end the tear-down stops the
// active band's engines and then the shared client, so nothing syncs while the library closes.
DockExitObserver::Steps exitSteps(StartupProducts &products, std::vector<DockExitObserver::Player> players)
{
    // The steps capture the database, the sync controller and the stores by address rather than
    // the products, which move to their owner before the exit runs.
    DockExitObserver::Steps steps;
    steps.players = std::move(players);
    AppDatabase &database = *products.database;
    steps.closeDatabase = [&database] { return database.close(); };
    // Read once, here: wireCloudStores() must have run already, or the exit would neither quiesce
    // the sync nor terminate the client. Without stores both steps stay unset and only the players
    // and the database remain.
    if (GrpcCloudStores *stores = products.cloudStores.get()) {
        ActiveSyncController &activeSync = *products.activeSync;
        steps.quiesceSync = [&activeSync] { return activeSync.quiesceActiveBand(); };
        steps.terminateCloudDatabase = [stores] { return terminateCloudClient(*stores); };
    }
    return steps;
}

// With the cloud back end and a store, the backup service backs a signed-in account up on its
// own, once the launch guard allows unattended work and the band bootstrap has settled.
std::unique_ptr<CloudBackupServices> startCloudBackups(StartupProducts &products, const StartupInputs &inputs)
{
    if (products.auth.rest == nullptr)
        return nullptr;
    // On the heap before anything is wired, since the lambda below keeps its raw pointer. The
    // members are filled in declaration order, so the service, made last, is destroyed before the
    // identity, store and network it works over.
    auto backup = std::make_unique<CloudBackupServices>();
    backup->network = std::make_unique<QNetworkAccessManager>();
    backup->store = buildRestBackupStore(*products.auth.service, *backup->network, inputs.clock, inputs.backupStorage);
    // Returning here drops the network manager as well; the caller sees the same null as offline.
    if (!backup->store)
        return nullptr;
    backup->identity = std::make_unique<DeviceIdentity>(products.repositories->settings());
    CloudBackupServices *services = backup.get();
    // Looks up backfillTourArt at the time of the call, because the session sets it only after the
    // start-up. Until then a restore gets 0 and goes on; copying the function here would keep it
    // empty for good.
    auto backfill = [services]() -> Task<int> {
        if (!services->backfillTourArt)
            co_return 0;
        Task<int> backfilling = services->backfillTourArt();
        co_return co_await backfilling;
    };
    const CloudBackupService::Services wiring{.identity = *backup->identity,
                                              .store = *backup->store,
                                              .repositories = *products.repositories,
                                              .snapshots = *products.snapshots,
                                              .unsynced = *products.unsyncedBands,
                                              .clock = inputs.clock,
                                              .backfillTourArt = backfill};
    // An empty root picks the constructor without one, which leaves the choice of folder to the
    // service.
    backup->service = inputs.backupScratchRoot.isEmpty() ? std::make_unique<CloudBackupService>(wiring)
                                                         : std::make_unique<CloudBackupService>(wiring, inputs.backupScratchRoot);
    CloudLaunchGuard &guard = *products.cloudGuard;
    BandManager &bands = *products.band.manager;
    // The callbacks tie the service to the guard and the band manager: whether this uid may run
    // unattended, the cloud bootstrap, and the report that a backup has settled. Guard and bands
    // must therefore exist before this function is called.
    backup->service->bindAuth(
        *products.auth.service, [&guard](QString uid) { return guard.mayRunUnattended(std::move(uid)); },
        [&bands] { return bands.bootstrapFromCloud(false); }, [&guard] { guard.reportBackupSettled(); });
    return backup;
}

// The guard's automatic backup: the service reports its own outcome, a skip included.
Task<> backUpForGuard(CloudBackupService &service, QString uid)
{
    // The summary, or its absence, is awaited and dropped; the guard's callback only needs to know
    // when the work has ended.
    Task<std::optional<DeviceSnapshotSummary>> backingUp = service.backUpAutomatically(std::move(uid));
    co_await backingUp;
}

// Takes the inputs by value, so they live in the coroutine's frame across every suspension.
// Lambdas that outlive the run must not capture the inputs object itself, only what its references
// and pointers lead to.
Task<StartupProducts> runSteps(StartupInputs inputs)
{
    StartupProducts products;
    products.dataDirectory = co_await startupStep<QString>(QStringLiteral("Data directory resolution"),
                                                           [&] { return inputs.dataDirectory.dataDirectory(); });
    // The preference store opens on first use by its readers.
    co_await startupStep<void>(QStringLiteral("Device settings storage initialization"), []() -> Task<> { co_return; });

    // Needs the resolved directory, so it cannot move above the first step.
    if (inputs.artCache != nullptr)
        inputs.artCache->initArtDiskCache(products.dataDirectory);
    // A startAuth from the inputs replaces the build's service entirely; openBrowser is then not
    // used here.
    products.auth = inputs.startAuth ? inputs.startAuth(products.dataDirectory)
                                     : startAuthService(products.dataDirectory, inputs.openBrowser, inputs.clock);
    AuthService &auth = *products.auth.service;
    products.identity = std::make_unique<LocalIdentity>();
    // Not awaited: the window and the library do not wait for telemetry.
    fireAndForget(initDesktopTelemetry(), QStringLiteral("desktop telemetry"));
    products.windowPlacement = std::make_unique<DesktopWindowPlacementController>(inputs.window, inputs.displays, inputs.preferences);
    DesktopWindowPlacementController &placement = *products.windowPlacement;
    // The window is never seen at a wrong place: it is placed before its first show.
    co_await startupStep<void>(QStringLiteral("Desktop window setup"), [&]() -> Task<> {
        co_await placement.restoreBeforeShow();
        inputs.window.show();
    });

    // The library database opens lazily, at its first unit of work.
    products.database = AppDatabase::connect(inputs.dataDirectory, inputs.clock);
    AppDatabase &database = *products.database;
    products.repositories = std::make_unique<SqliteRepositories>(database, inputs.clock, *products.identity);
    products.conflictCopies = std::make_unique<SongConflictCopies>(products.repositories->songs(), products.repositories->memberships(),
                                                                   *products.identity);
    DataDirectory &dataDirectory = inputs.dataDirectory;
    // The paths are passed as callables, so the snapshot service asks the data directory when it
    // needs them.
    products.snapshots = std::make_unique<LibrarySnapshotService>(
        database, inputs.clock, [&dataDirectory] { return dataDirectory.dataDirectory(); },
        [&dataDirectory] { return dataDirectory.databasePath(); });
    co_await startupStep<void>(QStringLiteral("Database open/migration"), [&] { return openLibrary(database); });
    // After the migration, since it needs an open library, and before the settings are loaded and
    // the band services start reading.
    co_await finishInterruptedRestore(*products.snapshots);
    SettingsRepository &settings = products.repositories->settings();
    const bool offline = products.auth.rest == nullptr;
    // Runs before the identity mirror and the band services are attached to the account, so they
    // start from what the purge leaves.
    co_await startupStep<void>(QStringLiteral("Fresh-container session purge"),
                               [&] { return purgeFreshContainerSessionIfPending(auth, offline, settings, inputs.clock); });
    // The returned subscription is kept with the products so the mirroring lasts as long as they
    // do.
    products.identityMirror = syncIdentityToAuth(auth, *products.identity, *products.repositories);
    products.syncStatus = std::make_unique<SyncStatusController>(inputs.clock);
    products.syncNow = std::make_unique<SyncNowController>();
    products.activeSync = std::make_unique<ActiveSyncController>();

    // Theme, video size, video position and art size load from the preference store; the chart
    // font and the band states load from the settings repository, so those need the database
    // opened above.
    products.theme = co_await startupStep<std::unique_ptr<ThemeModeController>>(
        QStringLiteral("Theme initialization"), [&] { return ThemeModeController::load(inputs.preferences); });
    products.chartFont = co_await startupStep<std::unique_ptr<ChartFontController>>(
        QStringLiteral("Chart font initialization"), [&] { return ChartFontController::load(settings); });
    products.videoSize = co_await startupStep<std::unique_ptr<VideoSizeController>>(
        QStringLiteral("Video size initialization"), [&] { return VideoSizeController::load(inputs.preferences); });
    products.videoPosition = co_await startupStep<std::unique_ptr<VideoPositionController>>(
        QStringLiteral("Video position initialization"), [&] { return VideoPositionController::load(inputs.preferences); });
    products.libraryArtSize = co_await startupStep<std::unique_ptr<LibraryArtSizeController>>(
        QStringLiteral("Library art size initialization"), [&] { return LibraryArtSizeController::load(inputs.preferences); });
    // Not loaded from any store: every run starts with false.
    products.videoHidden = std::make_unique<ValueHolder<bool>>(false);
    products.activeBand = co_await startupStep<std::unique_ptr<ActiveBandController>>(
        QStringLiteral("Band state initialization"), [&] { return ActiveBandController::load(settings); });
    products.unsyncedBands = co_await startupStep<std::unique_ptr<UnsyncedBandsController>>(
        QStringLiteral("Unsynced-bands state initialization"), [&] { return UnsyncedBandsController::load(settings); });
    products.syncFailedBands = co_await startupStep<std::unique_ptr<SyncFailedBandsController>>(
        QStringLiteral("Sync-failed-bands state initialization"), [&] { return SyncFailedBandsController::load(settings); });
    // Borrows the unsynced-bands, active-band and active-sync controllers made above. The argument
    // of value_or is evaluated either way, so bandEndpointsOfBuild() runs even when the inputs
    // bring endpoints.
    products.band = startBandServices(BandStartInputs{auth, *products.repositories, *products.unsyncedBands, *products.activeBand,
                                                      *products.activeSync, *products.identity, inputs.clock,
                                                      inputs.bandEndpoints.value_or(bandEndpointsOfBuild()), inputs.incomingLinks});
    BandManager &bands = *products.band.manager;
    // Made before the lifecycle, the backups, the launch wiring and the cloud stores, which all
    // refer to it.
    products.cloudGuard = std::make_unique<CloudLaunchGuard>(runningBuildNumber, settings, *products.syncStatus, inputs.clock);
    products.cloudGuardLifecycle = std::make_unique<CloudGuardLifecycle>(*products.cloudGuard);
    // Joins here: the players.
    placement.listen();
    products.backup = startCloudBackups(products, inputs);
    // Stays empty without a backup service, and the launch wiring is then handed an empty
    // function.
    std::function<Task<>(QString)> automaticBackup;
    if (products.backup) {
        CloudBackupService &backups = *products.backup->service;
        automaticBackup = [&backups](QString uid) { return backUpForGuard(backups, std::move(uid)); };
    }
    products.cloudLaunch = std::make_unique<CloudLaunchWiring>(CloudLaunchWork{auth, *products.cloudGuard, *products.activeBand,
                                                                               *products.activeSync,
                                                                               [&bands] { return bands.bootstrapFromCloud(); },
                                                                               std::move(automaticBackup)});
    // Must stay ahead of exitSteps() on the next line, which looks for the stores.
    wireCloudStores(products, inputs.clock);
    products.exitObserver = std::make_unique<DockExitObserver>(exitSteps(products, std::move(inputs.exitPlayers)), inputs.clock);
    // Joins here: the band menu opener. The join-link listener started with the band manager; the
    // art cache is trimmed once the session has drawn its root.
    co_return products;
}

} // namespace

Task<StartupProducts> buildStageQuire(StartupInputs inputs)
{
    try {
        // Awaited inside the try, so a failure in any step surfaces here and not at the caller;
        // returning the task unawaited would bypass both handlers.
        co_return co_await runSteps(inputs);
    } catch (const StartupFailure &) {
        // Passed on unchanged, so the details it already carries are kept.
        throw;
    } catch (...) {
        // Anything else came from code between the named steps, such as a constructor, and is
        // marked kOutsideNamedStep.
        throw StartupFailure::from(kUnknownDatabasePath, std::current_exception(), QString(), kOutsideNamedStep);
    }
}
