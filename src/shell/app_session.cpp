/*
 * Takes a run from an empty themed window through its start-up to the home page or a failure
 * screen, and settles the work in flight at exit. The start-up builds the services first, then a
 * root with keyboard, links, players and screen context, where later steps use what earlier ones
 * made. Those per-root objects refer to one another, so each switch to another root goes through
 * replaceRoot, which frees them in dependency order. Background work on the library runs through
 * one serial queue, which the tear-down drains.
 */
#include "shell/app_session.h"

#include "band_rules/pending_link_holders.h"
#include "common/async/after_frame.h"
#include "common/async/fire_and_forget.h"
#include "common/async/next_event.h"
#include "common/async/worker.h"
#include "data/art/folder_art_disk_cache.h"
#include "data/db/app_database.h"
#include "data/repository/local_identity.h"
#include "data/repository/repositories.h"
#include "data/trash/trash_watch.h"
#include "exit/dock_exit_observer.h"
#include "import/tour_library.h"
#include "media/reference_invoker.h"
#include "settings/band_state.h"
#include "settings/config/build_info.h"
#include "settings/config/env.h"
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
#include "shell/startup/run_services.h"
#include "shell/startup/startup_failure_screen.h"
#include "shell/tour/first_run_coach_tour_host.h"
#include "shell/tour/model/first_run_coach_tour.h"
#include "shell/updates/update_notices.h"
#include "shell/window/desktop_window.h"

#include <QLayout>
#include <QMainWindow>
#include <QTimer>
#include <coroutine>

namespace {

// A short wait on real time, which a test's virtual clock does not hold still.
struct RealTimePause {
    // The timer is bound to this object: once it is destroyed the timer no longer fires, and the
    // waiting coroutine stays suspended.
    QObject *context;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) { QTimer::singleShot(5, context, [waiting] { waiting.resume(); }); }
    void await_resume() const noexcept {}
};

} // namespace

// The key filter is declared before the quit key and the coach tour, so it exists when both are
// built on it and is destroyed after them.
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

// The manifest source and the checks are made once and serve later roots too. The links and the
// notices are made anew, since they are built on this root's message bar and pages; the links come
// first because the notices refer to them.
UpdateNotices &AppSession::updateNotices(AppRoot &root)
{
    const UpdateEndpoints endpoints = UpdateEndpoints::compiled();
    if (!m_updateChecks) {
        m_updateSource = std::make_unique<HttpUpdateManifestSource>(endpoints.manifestUrl, m_platform.clock);
        m_updateChecks = std::make_unique<UpdateChecks>(*m_updateSource);
    }
    m_links = std::make_unique<ExternalLinks>(m_platform.urlLauncher, root.messages());
    m_updateNotices.reset(new UpdateNotices{*m_updateChecks, BuildInfo::load().version, endpoints.downloadPageUrl, *m_links,
                                            root.pages(), m_services->repositories.settings(), m_platform.clock});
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
    if (m_services) {
        Task<> exit = m_services->exit.didRequestAppExit();
        co_await exit;
    }
    Task<> settling = settleLibraryWork();
    co_await settling;
    // An update check may still wait for the manifest (at most its time limit); the checks go with the session.
    if (m_updateChecks) {
        Task<> checks = m_updateChecks->settle();
        co_await checks;
    }
}

// The closed library fails the maintenance's next read, and nothing may resume into the services
// once the session is gone: the maintenance queue runs dry (a seeding the home queued meanwhile
// included), the answers already posted are delivered, and worker runs hand their outcomes over.
Task<> AppSession::settleLibraryWork()
{
    // Each pass waits behind the queue with an empty job, lets posted events run and then looks
    // again, since either may have queued more work. With one maintenance job and one worker run
    // still busy, the first pass outlasts the job, finds a count of 1 and pauses 5 ms; a later
    // pass that finds the queue idle and the count at 0 returns.
    for (;;) {
        Task<> queued = m_maintenance.run([]() -> Task<> { co_return; });
        co_await queued;
        // From the event loop: the queue that resumed this has ended its turn by then.
        NextEvent posted;
        co_await posted;
        if (m_maintenance.idle() && workerRunsInFlight() == 0)
            co_return;
        if (workerRunsInFlight() > 0) {
            RealTimePause pause{this};
            co_await pause;
        }
    }
}

Task<> AppSession::startUp()
{
    // Resolved before the services are built, so that both handlers below can name the database;
    // the member copy serves damage found later in the run.
    const QString databasePath = co_await resolveDatabasePathSafely(m_platform.dataDirectory);
    m_databasePath = databasePath;
    try {
        Task<std::unique_ptr<RunServices>> building = m_platform.startServices();
        m_services = co_await building;
        // Subscribed before the root is built, so damage met by the first queries of its pages is
        // reported too.
        m_damage = m_services->repositories.database().onDamageFound([this](const std::exception_ptr &error) { showDamagedLibrary(error); });
        showRoot();
        sweepArtCacheAfterFirstFrame();
    } catch (const StartupFailure &failure) {
        // A StartupFailure is kept and only gains the path; anything else, such as an exception
        // out of showRoot, is wrapped as one outside a named step. Either way replaceRoot clears
        // what showRoot had half built.
        showFailure(failure.withDatabasePath(databasePath));
    } catch (...) {
        showFailure(StartupFailure::from(databasePath, std::current_exception(), QString(), kOutsideNamedStep));
    }
    // A start-up that failed before the window setup still shows its failure screen.
    m_platform.window.show();
}

// Needs m_services, and its steps in this order: the players use the keyboard's menu and the links
// that updateNotices makes, and the screen context takes the invoker and the docked player, which
// showPlayers may leave null. The home page comes last because its callbacks reach into that
// context.
void AppSession::showRoot()
{
    RunServices &run = *m_services;
    AppRoot *root = replaceRoot();
    root->followTheme(run.theme);
    m_keyboard = std::make_unique<ShellKeyboard>(*root, m_keys, m_coachTour.get());
    Repositories &repositories = run.repositories;
    m_bandScope = std::make_unique<BandScopeResolver>(repositories.bands(), repositories.memberships(), run.activeBand, run.identity);
    // Queues the work for one band. The band id is captured by value and the services are looked
    // up when the job's turn comes, so the job refers to no local of showRoot, which has long
    // returned by then.
    const auto maintenance = [this](QString bandId) {
        return m_maintenance.run([this, bandId] {
            RunServices &run = *m_services;
            return runStartupMaintenance(StartupMaintenanceServices{.repositories = run.repositories,
                                                                    .dataDirectory = m_platform.dataDirectory,
                                                                    .clock = m_platform.clock,
                                                                    .identity = run.identity,
                                                                    .runStartedAtMs = m_runStartedAtMs},
                                         bandId);
        });
    };
    m_seeding = std::make_unique<QueuedFirstRunSeeding>(run.tourLibrary, m_maintenance);
    UpdateNotices *updates = &updateNotices(*root);
    showPlayers(*root);
    // Refers to this root and its keyboard, so it is valid for this root alone. In a run without
    // players the invoker and the dock footprint are null.
    m_screenContext.reset(new AppScreenContext{.repositories = repositories,
                                               .identity = run.identity,
                                               .bandScope = m_bandScope->scope(),
                                               .root = *root,
                                               .keyboard = *m_keyboard,
                                               .keys = m_keys,
                                               .clock = m_platform.clock,
                                               .dataDirectory = m_platform.dataDirectory,
                                               .artSize = run.libraryArtSize,
                                               .theme = run.theme,
                                               .chartFont = run.chartFont,
                                               .setlistReads = run.setlistReads,
                                               .localEdit = run.localEdit,
                                               .spotifyMetadata = run.spotifyMetadata,
                                               .youtubeMetadata = run.youtubeMetadata,
                                               .samples = &run.samples,
                                               .tour = m_coachTour.get(),
                                               .updates = updates,
                                               .links = m_links.get(),
                                               .cloud = &run.cloud,
                                               .referenceInvoker = m_referenceInvoker.get(),
                                               .keepAwake = m_platform.keepAwake,
                                               .fullScreen = m_platform.fullScreen,
                                               .dockFootprint = m_dockedPlayer ? &m_dockedPlayer->footprint() : nullptr});
    // The opener reads m_screenContext when it is called, not now, so it must not be called once
    // replaceRoot has dropped that context.
    if (m_screens.openBandScreen)
        m_keyboard->menu().band.setOpener([this](QWidget *context) { m_screens.openBandScreen(*m_screenContext, context); });
    std::function<void(QWidget *, QString)> openTrash;
    if (m_screens.openTrash)
        openTrash = [this](QWidget *context, const QString &bandId) { m_screens.openTrash(*m_screenContext, context, bandId); };
    // The captured reference leads to the repositories inside m_services, not to a local, so it
    // holds after showRoot returns, for as long as the services live.
    const auto watchTrash = [&repositories](const QString &bandId) { return watchTrashHasItems(repositories, bandId); };
    AppHomePage::Services homeServices{.gate = HomeGate::Services{.settings = repositories.settings(),
                                                                  .bands = repositories.bands(),
                                                                  .activeBand = run.activeBand,
                                                                  .identity = run.identity,
                                                                  .clock = m_platform.clock,
                                                                  .seeding = m_seeding.get(),
                                                                  .welcome = {},
                                                                  .coachTour = m_coachTour.get(),
                                                                  .pendingJoinCode = &PendingJoinCode::instance(),
                                                                  .pendingImportFile = &PendingImportFile::instance()},
                                       .keys = m_keys,
                                       .routes = root->pages(),
                                       .menu = &m_keyboard->menu(),
                                       .startupMaintenance = maintenance,
                                       .openTrash = openTrash,
                                       .watchTrashHasItems = watchTrash,
                                       .updates = updates,
                                       .modals = &root->pages()};
    // Wrapped only when the application supplies the screen: a wrapper around an empty
    // std::function would look usable to the home page and throw when called.
    if (m_screens.tabPage)
        homeServices.buildTabPage = [this](const TabPageContext &tab) { return m_screens.tabPage(*m_screenContext, tab); };
    if (m_screens.importFile)
        homeServices.importFile = [this](const QString &bandId, const QUrl &file) { m_screens.importFile(*m_screenContext, bandId, file); };
    homeServices.syncNow = &run.syncNow;
    homeServices.activeSync = &run.activeSync;
    homeServices.engineFactory = run.engineFactory;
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
    RunServices &run = *m_services;
    ReferencePlayerSet &players = *m_platform.players;
    m_referenceInvoker = std::make_unique<ReferenceInvoker>(players, run.repositories.localAudio());
    GlobalMenuController &menu = m_keyboard->menu().controller;
    // The last argument tells the keys whether the menu is open. It refers to a menu inside
    // m_keyboard, so the keys have to be freed before the keyboard, as replaceRoot does.
    m_playerKeys = std::make_unique<GlobalPlayerKeys>(m_keys, GlobalPlayerKeys::Players{players.inKeyOrder(), &players.youtube},
                                                      GlobalPlayerKeys::Video{&run.videoSize, run.videoHidden},
                                                      [&menu] { return menu.isOpen(); });
    root.layer(RootLayer::pages)->layout()->addWidget(new MiniPlayerBar(players.inKeyOrder(), m_platform.clock));
    if (m_platform.embeddedPlayers != nullptr) {
        // The players come from the platform and stay across roots, while the invoker and the
        // links given to these callbacks belong to this root; replaceRoot removes the callbacks
        // before it frees either.
        installPlayerCallbacks(*m_platform.embeddedPlayers, *m_referenceInvoker, root.messages(),
                               referenceViewOf(&root, root.messages(), m_links.get()));
        m_dockedPlayer = new DockedPlayer(m_platform.embeddedPlayers->spotify, &run.videoPosition, root.pages().pagesArea());
    }
}

// Once a run: the trim reads the whole folder, so it waits until the root has been drawn.
void AppSession::sweepArtCacheAfterFirstFrame()
{
    // No cache, or no root to wait for, means no sweep. The callback captures the cache pointer
    // alone and nothing here awaits the sweep, so the cache has to outlive it.
    if (FolderArtDiskCache *cache = m_platform.artCache; cache != nullptr && m_root)
        runAfterFrame(m_root.data(), [cache] { fireAndForget(cache->sweep(), QStringLiteral("art cache sweep")); });
}

// Also takes the place of a running root view. m_services stays as it is, so a tear-down after
// damage still runs the exit on it. The message bar handed to the screen is the new root's, since
// the old one is gone.
void AppSession::showFailure(const StartupFailure &failure)
{
    AppRoot *root = replaceRoot();
    root->pages().push(Route{QStringLiteral("startupFailure"), RouteKind::page, new StartupFailureScreen(failure, root->messages())});
}

void AppSession::showDamagedLibrary(const std::exception_ptr &error)
{
    // The exchange answers the old value: false on the first report, which goes on, and true on
    // later ones, which return. Several queries can hit the same damage, and one failure screen is
    // enough.
    if (std::exchange(m_damageShown, true))
        return;
    // After the failing query's delivery: the root it reports to goes with the failure screen.
    QTimer::singleShot(0, this, [this, error] { showFailure(StartupFailure::from(m_databasePath, error, QString(), kOutsideNamedStep)); });
}

// Leaves an empty root in the window for the caller to fill. On the first call, from the
// constructor, the members reset here are still null and the resets do nothing.
AppRoot *AppSession::replaceRoot()
{
    // The old screens go before the keyboard they are bound to.
    delete m_root.data();
    // From here on, what refers to something goes before it: the context and the player keys
    // before the keyboard, the callbacks before the invoker, the notices before the links.
    m_screenContext.reset();
    m_playerKeys.reset();
    if (m_platform.embeddedPlayers != nullptr)
        removePlayerCallbacks(*m_platform.embeddedPlayers);
    m_referenceInvoker.reset();
    m_keyboard.reset();
    m_updateNotices.reset();
    m_links.reset();
    auto *root = new AppRoot(m_platform.clock);
    // The window takes ownership; m_root only watches, and turns null if the window deletes the
    // root itself.
    m_window->setCentralWidget(root);
    m_root = root;
    return root;
}
