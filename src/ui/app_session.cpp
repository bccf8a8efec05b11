/*
 * Runs the start-up and swaps the window's central widget to match: an empty root first, then
 * either the home page over the built services or the failure screen. The constructor puts up the
 * empty root and run() takes it from there. showRoot() needs the products that run() has stored,
 * while showFailure() needs none. Each swap goes through replaceRoot(), so there is one current
 * root.
 */
#include "ui/app_session.h"

#include "config/build_info.h"
#include "config/env.h"
#include "db/app_database.h"
#include "db/files/sqlite_pdf_chart_repository.h"
#include "db/files/sqlite_song_art_repository.h"
#include "db/repositories/sqlite_band_repository.h"
#include "db/repositories/sqlite_membership_repository.h"
#include "db/repositories/sqlite_settings_repository.h"
#include "repository/local_identity.h"
#include "settings/band_state.h"
#include "settings/theme_mode_controller.h"
#include "ui/home/app_home_page.h"
#include "ui/home/band_scope.h"
#include "ui/home/startup_maintenance.h"
#include "ui/shell/app_root.h"
#include "ui/shell/env_badge.h"
#include "ui/shell/page_stack.h"
#include "ui/shell/shell_keyboard.h"
#include "ui/startup/startup_failure_screen.h"

#include <QMainWindow>

AppSession::AppSession(QMainWindow *window, Platform platform)
    : QObject(window), m_window(window), m_platform(platform), m_keys(this)
{
    // The themed, empty window while the start-up runs.
    replaceRoot();
}

AppSession::~AppSession()
{
    // The body runs before the members are destroyed, so the pages go while the services in
    // m_products still exist. If the window deleted the root first, m_root is null and the delete
    // does nothing.
    delete m_root.data();
}

AppRoot *AppSession::root() const
{
    return m_root.data();
}

Task<> AppSession::run()
{
    // Resolved ahead of the try, so both handlers can put the path on the failure screen.
    const QString databasePath = co_await resolveDatabasePathSafely(m_platform.dataDirectory);
    try {
        m_products = co_await buildStageQuire(StartupInputs{m_platform.dataDirectory, m_platform.preferences, m_platform.clock});
        // Inside the try as well: an exception while the home page is built also ends on the
        // failure screen.
        showRoot();
    } catch (const StartupFailure &failure) {
        showFailure(failure.withDatabasePath(databasePath));
    } catch (...) {
        showFailure(StartupFailure::from(databasePath, std::current_exception(), QString(), kOutsideNamedStep));
    }
}

void AppSession::showRoot()
{
    StartupProducts &p = m_products;
    AppRoot *root = replaceRoot();
    root->followTheme(*p.theme);
    m_keyboard = std::make_unique<ShellKeyboard>(*root, m_keys);
    m_bandScope = std::make_unique<BandScopeResolver>(*p.bands, *p.memberships, *p.activeBand, *p.identity);
    const auto maintenance = [this](QString bandId) {
        // Taken through this when the maintenance runs; the outer p is a local of showRoot() and
        // may be gone by then.
        StartupProducts &p = m_products;
        return runStartupMaintenance(StartupMaintenanceServices{*p.database, *p.bands, *p.settings, *p.pdfCharts, *p.songArt,
                                                                m_platform.dataDirectory, m_platform.clock, *p.identity},
                                     std::move(bandId));
    };
    // The first-run seeding joins the gate when the sample songs are built.
    auto *home = new AppHomePage(AppHomePage::Services{
        HomeGate::Services{*p.settings, *p.bands, *p.activeBand, *p.identity, m_platform.clock, nullptr}, m_keys,
        root->pages(), nullptr, maintenance});
    root->pages().push(Route{QStringLiteral("home"), RouteKind::page, home});
    new EnvBadge(compiledEnv(), BuildInfo::load(), root->layer(RootLayer::environmentBadge));
}

void AppSession::showFailure(const StartupFailure &failure)
{
    AppRoot *root = replaceRoot();
    root->pages().push(Route{QStringLiteral("startupFailure"), RouteKind::page, new StartupFailureScreen(failure, root->messages())});
}

AppRoot *AppSession::replaceRoot()
{
    // The keyboard was built over the old root, so it goes before the window gives that root up.
    m_keyboard.reset();
    auto *root = new AppRoot(m_platform.clock);
    m_window->setCentralWidget(root);
    m_root = root;
    return root;
}
