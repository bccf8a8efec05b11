// Entry point of the application library: the host calls stagequire_app_start once, after it
// created QApplication and the main window; the start-up then runs on the event loop.

#include "app_entry.h"

#include "common/async/fire_and_forget.h"
#include "common/clock.h"
#include "config/build_info.h"
#include "config/env.h"
#include "db/data_directory.h"
#include "settings/qsettings_preference_store.h"
#include "settings/theme_mode_controller.h"
#include "ui/shell/app_key_filter.h"
#include "ui/shell/app_root.h"
#include "ui/shell/env_badge.h"
#include "ui/shell/home_placeholder_page.h"
#include "ui/shell/message_bar_host.h"
#include "ui/shell/page_stack.h"
#include "ui/startup/startup_failure_screen.h"
#include "ui/startup/startup_sequence.h"
#include "ui/theme/bundled_fonts.h"

#include <QMainWindow>

namespace {

// Everything the running application holds; it lives as long as the window.
class AppSession : public QObject {
public:
    explicit AppSession(QMainWindow *window) : QObject(window), m_window(window), m_keys(this), m_messages(m_clock) {}

    Task<> run()
    {
        const QString databasePath = co_await resolveDatabasePathSafely(m_dataDirectory);
        try {
            m_products = co_await buildStageQuire(StartupInputs{m_dataDirectory, m_preferences});
            showRoot();
        } catch (const StartupFailure &failure) {
            showFailure(failure.withDatabasePath(databasePath));
        } catch (...) {
            showFailure(StartupFailure::from(databasePath, std::current_exception(), QString(), kOutsideNamedStep));
        }
    }

private:
    void showRoot()
    {
        auto *root = new AppRoot();
        root->followTheme(*m_products.theme);
        root->pages().push(Route{QStringLiteral("home"), RouteKind::page, new HomePlaceholderPage()});
        new EnvBadge(compiledEnv(), BuildInfo::load(), root->layer(RootLayer::environmentBadge));
        m_window->setCentralWidget(root);
    }

    void showFailure(const StartupFailure &failure)
    {
        auto *root = new AppRoot();
        root->pages().push(Route{QStringLiteral("startupFailure"), RouteKind::page, new StartupFailureScreen(failure, m_messages)});
        m_window->setCentralWidget(root);
    }

    QMainWindow *m_window;
    SystemClock m_clock;
    DataDirectory m_dataDirectory;
    QSettingsPreferenceStore m_preferences;
    AppKeyFilter m_keys;
    MessageBarHost m_messages;
    StartupProducts m_products;
};

} // namespace

extern "C" __attribute__((visibility("default"))) int stagequire_app_start(AppHost *host)
{
    if (host == nullptr || host->window == nullptr)
        return 1;
    registerBundledFonts();
    host->window->setWindowTitle(QStringLiteral("StageQuire"));
    host->window->setCentralWidget(new AppRoot());
    auto *session = new AppSession(host->window);
    fireAndForget(session->run(), QStringLiteral("startup"));
    return 0;
}
