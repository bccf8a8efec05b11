#include "shell/app_session.h"

#include "band_rules/pending_link_holders.h"
#include "band_rules/remote_member_store.h"
#include "common/async/after_frame.h"
#include "common/async/fire_and_forget.h"
#include "data/art/folder_art_disk_cache.h"
#include "data/db/app_database.h"
#include "data/files/pdf_chart_store.h"
#include "data/repository/local_identity.h"
#include "data/sqlite_repositories.h"
#include "data/trash/trash_watch.h"
#include "exit/dock_exit_observer.h"
#include "import/resource_asset_bundle.h"
#include "import/sample_songs.h"
#include "import/tour_library.h"
#include "media/reference_invoker.h"
#include "media/reference_player_controller.h"
#include "metadata/link_metadata.h"
#include "remote/grpc_cloud_stores.h"
#include "settings/band_state.h"
#include "settings/config/build_info.h"
#include "settings/config/env.h"
#include "settings/setlist_read_state.h"
#include "settings/theme_mode_controller.h"
#include "settings/updates/http_update_manifest_source.h"
#include "settings/updates/update_checks.h"
#include "settings/updates/update_endpoints.h"
#include "shell/desktop/external_links.h"
#include "shell/desktop/url_launcher.h"
#include "shell/home/app_home_page.h"
#include "shell/home/band_scope.h"
#include "shell/home/queued_first_run_seeding.h"
#include "shell/home/startup_maintenance.h"
#include "shell/menu/menu_services.h"
#include "shell/player/docked_player.h"
#include "shell/player/global_player_keys.h"
#include "shell/player/mini_player_bar.h"
#include "shell/player/player_callbacks.h"
#include "shell/player/reference_view_of.h"
#include "shell/root/app_root.h"
#include "shell/root/env_badge.h"
#include "shell/root/page_stack.h"
#include "shell/root/quit_key.h"
#include "shell/root/shell_keyboard.h"
#include "shell/root/shell_message_bar.h"
#include "shell/startup/startup_failure_screen.h"
#include "shell/tour/first_run_coach_tour_host.h"
#include "shell/tour/model/first_run_coach_tour.h"
#include "shell/updates/update_notices.h"
#include "shell/window/desktop_window.h"
#include "sync/song_conflict_copies.h"
#include "sync/synced_song_local_edit.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QTimer>

namespace {

// A docked player's stop at exit; the local audio player is not stopped there.
DockExitObserver::Player dockExitPlayer(ReferencePlayerController &player)
{
    return DockExitObserver::Player{[&player] { return player.hasTrackLoaded(); }, [&player] { return player.stop(); }};
}

} // namespace

AppSession::AppSession(QMainWindow *window, Platform platform, AppScreens screens)
    : QObject(window), m_window(window), m_platform(platform), m_screens(std::move(screens)), m_runStartedAtMs(platform.clock.nowUtcMillis()), m_keys(this),
      m_quitKey(installQuitKey(m_keys, *window)), m_coachTour(std::make_unique<FirstRunCoachTour>(platform.clock, m_keys))
{
    // The themed, empty window while the start-up runs.
    replaceRoot();
}

AppSession::~AppSession()
{
    delete m_root.data();
}

UpdateNotices &AppSession::updateNotices(AppRoot &root)
{
    const UpdateEndpoints endpoints = UpdateEndpoints::compiled();
    if (!m_updateChecks) {
        m_updateSource = std::make_unique<HttpUpdateManifestSource>(endpoints.manifestUrl, m_platform.clock);
        m_updateChecks = std::make_unique<UpdateChecks>(*m_updateSource);
    }
    m_links = std::make_unique<ExternalLinks>(m_platform.urlLauncher, root.messages());
    m_updateNotices.reset(new UpdateNotices{*m_updateChecks, BuildInfo::load().version, endpoints.downloadPageUrl, *m_links,
                                            root.pages(), m_products.repositories->settings(), m_platform.clock});
    return *m_updateNotices;
}

AppRoot *AppSession::root() const
{
    return m_root.data();
}

Task<> AppSession::run()
{
    // Named first: g++ 12 destroys temporaries of a co_await expression twice.
    Task<> flight = m_startup.run([this] { return startUp(); });
    co_await flight;
}

Task<> AppSession::tearDown()
{
    if (m_startup.isRunning()) {
        Task<> startup = run();
        co_await startup;
    }
    if (DockExitObserver *observer = m_products.exitObserver.get()) {
        Task<> exit = observer->didRequestAppExit();
        co_await exit;
    }
    // The closed library fails the maintenance's next read; it may not resume once the session is gone.
    Task<> maintenance = m_maintenance.run([]() -> Task<> { co_return; });
    co_await maintenance;
    // An update check may still wait for the manifest (at most its time limit); the checks go with the session.
    if (m_updateChecks) {
        Task<> checks = m_updateChecks->settle();
        co_await checks;
    }
}

Task<> AppSession::startUp()
{
    const QString databasePath = co_await resolveDatabasePathSafely(m_platform.dataDirectory);
    m_databasePath = databasePath;
    try {
        // The sign-in's browser visit goes through the desktop's launcher.
        const BrowserOpener openBrowser = [launcher = &m_platform.urlLauncher](const QUrl &url) { return launcher->openUrl(url); };
        StartupInputs inputs{m_platform.dataDirectory, m_platform.preferences, m_platform.clock, m_platform.window,
                             m_platform.displays,          openBrowser,           m_platform.startAuth, m_platform.incomingLinks};
        inputs.artCache = m_platform.artCache;
        if (m_platform.players != nullptr) {
            inputs.exitPlayers.push_back(dockExitPlayer(m_platform.players->youtube));
            if (ReferencePlayerController *spotify = m_platform.players->spotify)
                inputs.exitPlayers.push_back(dockExitPlayer(*spotify));
        }
        Task<StartupProducts> building = buildStageQuire(std::move(inputs));
        m_products = co_await building;
        m_damage = m_products.repositories->database().onDamageFound([this](const std::exception_ptr &error) { showDamagedLibrary(error); });
        showRoot();
        sweepArtCacheAfterFirstFrame();
    } catch (const StartupFailure &failure) {
        showFailure(failure.withDatabasePath(databasePath));
    } catch (...) {
        showFailure(StartupFailure::from(databasePath, std::current_exception(), QString(), kOutsideNamedStep));
    }
    // A start-up that failed before the window setup still shows its failure screen.
    m_platform.window.show();
}

void AppSession::showRoot()
{
    StartupProducts &p = m_products;
    AppRoot *root = replaceRoot();
    root->followTheme(*p.theme);
    m_keyboard = std::make_unique<ShellKeyboard>(*root, m_keys, m_coachTour.get());
    Repositories &repositories = *p.repositories;
    m_bandScope = std::make_unique<BandScopeResolver>(repositories.bands(), repositories.memberships(), *p.activeBand, *p.identity);
    const auto maintenance = [this](QString bandId) {
        return m_maintenance.run([this, bandId] {
            StartupProducts &p = m_products;
            return runStartupMaintenance(
                StartupMaintenanceServices{*p.repositories, m_platform.dataDirectory, m_platform.clock, *p.identity, m_runStartedAtMs},
                bandId);
        });
    };
    // The tour library's pictures land under the data directory, as all song art does.
    m_assets = std::make_unique<ResourceAssetBundle>();
    m_samples = std::make_unique<SampleSongs>(repositories, *m_assets, pdfChartDataDirectoryProvider(m_platform.dataDirectory));
    m_tourLibrary = std::make_unique<TourLibrary>(*m_samples);
    m_seeding = std::make_unique<QueuedFirstRunSeeding>(*m_tourLibrary, m_maintenance);
    if (p.backup) {
        TourLibrary *tour = m_tourLibrary.get();
        p.backup->backfillTourArt = [tour] { return tour->backfillFirstRunTourArt(); };
    }
    UpdateNotices *updates = &updateNotices(*root);
    showPlayers(*root);
    if (!m_linkMetadata) {
        m_linkMetadata = std::make_unique<LinkMetadata>(repositories.oEmbedCache(), m_platform.clock, OEmbedEndpoints::production());
        // Links deferred while the window was in the background are asked again on return.
        connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive && m_linkMetadata)
                m_linkMetadata->sweep();
        });
    }
    if (!m_setlistReads)
        m_setlistReads = std::make_unique<SetlistReadRecorder>(repositories.settings());
    if (!m_localEdit)
        m_localEdit = std::make_unique<SyncedSongLocalEdit>(repositories.songs(), *p.conflictCopies, m_platform.clock);
    m_screenContext.reset(new AppScreenContext{repositories, *p.identity, m_bandScope->scope(), *root, *m_keyboard, m_keys,
                                               m_platform.clock, m_platform.dataDirectory, *p.libraryArtSize, *p.theme, *p.chartFont, *m_setlistReads, *m_localEdit,
                                               m_linkMetadata->spotify(), m_linkMetadata->youtube(), m_samples.get(), m_coachTour.get(), updates, m_links.get()});
    if (GrpcCloudStores *stores = p.cloudStores.get())
        m_screenContext->memberStores = [stores] { return stores->memberStore(); };
    m_screenContext->products = &m_products;
    if (m_screens.openBandScreen)
        m_keyboard->menu().band.setOpener([this](QWidget *context) { m_screens.openBandScreen(*m_screenContext, context); });
    m_screenContext->referenceInvoker = m_referenceInvoker.get();
    m_screenContext->keepAwake = m_platform.keepAwake;
    m_screenContext->fullScreen = m_platform.fullScreen;
    if (m_dockedPlayer)
        m_screenContext->dockFootprint = &m_dockedPlayer->footprint();
    std::function<void(QWidget *, QString)> openTrash;
    if (m_screens.openTrash)
        openTrash = [this](QWidget *context, const QString &bandId) { m_screens.openTrash(*m_screenContext, context, bandId); };
    const auto watchTrash = [&repositories](const QString &bandId) { return watchTrashHasItems(repositories, bandId); };
    AppHomePage::Services homeServices{
        HomeGate::Services{repositories.settings(), repositories.bands(), *p.activeBand, *p.identity, m_platform.clock,
                           m_seeding.get(), {}, m_coachTour.get(), &PendingJoinCode::instance(), &PendingImportFile::instance()},
        m_keys, root->pages(), &m_keyboard->menu(), maintenance, openTrash, watchTrash, updates, &root->pages()};
    if (m_screens.tabPage)
        homeServices.buildTabPage = [this](const TabPageContext &tab) { return m_screens.tabPage(*m_screenContext, tab); };
    if (m_screens.importFile)
        homeServices.importFile = [this](const QString &bandId, const QUrl &file) { m_screens.importFile(*m_screenContext, bandId, file); };
    homeServices.syncNow = p.syncNow.get();
    homeServices.activeSync = p.activeSync.get();
    homeServices.engineFactory = p.engineFactory;
    auto *home = new AppHomePage(std::move(homeServices));
    root->pages().push(Route{QStringLiteral("home"), RouteKind::page, home});
    new EnvBadge(compiledEnv(), BuildInfo::load(), root->layer(RootLayer::environmentBadge));
    new FirstRunCoachTourHost(*m_coachTour, m_platform.clock, root->layer(RootLayer::coachMarks));
}

// The transport under the pages and the playback keys ahead of every screen's own.
void AppSession::showPlayers(AppRoot &root)
{
    if (m_platform.players == nullptr)
        return;
    StartupProducts &p = m_products;
    ReferencePlayerSet &players = *m_platform.players;
    m_referenceInvoker = std::make_unique<ReferenceInvoker>(players, p.repositories->localAudio());
    GlobalMenuController &menu = m_keyboard->menu().controller;
    m_playerKeys = std::make_unique<GlobalPlayerKeys>(m_keys, GlobalPlayerKeys::Players{players.inKeyOrder(), &players.youtube},
                                                      GlobalPlayerKeys::Video{p.videoSize.get(), *p.videoHidden},
                                                      [&menu] { return menu.isOpen(); });
    root.layer(RootLayer::pages)->layout()->addWidget(new MiniPlayerBar(players.inKeyOrder(), m_platform.clock));
    if (m_platform.embeddedPlayers != nullptr) {
        installPlayerCallbacks(*m_platform.embeddedPlayers, *m_referenceInvoker, root.messages(),
                               referenceViewOf(&root, root.messages(), m_links.get()));
        m_dockedPlayer = new DockedPlayer(m_platform.embeddedPlayers->spotify, p.videoPosition.get(), root.pages().pagesArea());
    }
}

// Once a run: the trim reads the whole folder, so it waits until the root has been drawn.
void AppSession::sweepArtCacheAfterFirstFrame()
{
    if (FolderArtDiskCache *cache = m_platform.artCache; cache != nullptr && m_root)
        runAfterFrame(m_root.data(), [cache] { fireAndForget(cache->sweep(), QStringLiteral("art cache sweep")); });
}

void AppSession::showFailure(const StartupFailure &failure)
{
    AppRoot *root = replaceRoot();
    root->pages().push(Route{QStringLiteral("startupFailure"), RouteKind::page, new StartupFailureScreen(failure, root->messages())});
}

void AppSession::showDamagedLibrary(const std::exception_ptr &error)
{
    if (std::exchange(m_damageShown, true))
        return;
    // After the failing query's delivery: the root it reports to goes with the failure screen.
    QTimer::singleShot(0, this, [this, error] { showFailure(StartupFailure::from(m_databasePath, error, QString(), kOutsideNamedStep)); });
}

AppRoot *AppSession::replaceRoot()
{
    // The old screens go before the keyboard they are bound to.
    delete m_root.data();
    m_screenContext.reset();
    m_playerKeys.reset();
    if (m_platform.embeddedPlayers != nullptr)
        removePlayerCallbacks(*m_platform.embeddedPlayers);
    m_referenceInvoker.reset();
    m_keyboard.reset();
    m_updateNotices.reset();
    m_links.reset();
    auto *root = new AppRoot(m_platform.clock);
    m_window->setCentralWidget(root);
    m_root = root;
    return root;
}
