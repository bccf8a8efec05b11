#include "app/build_run_services.h"
#include "common/async/fire_and_forget.h"
#include "common/async/worker.h"
#include "common/log.h"
#include "data/db/app_database.h"
#include "data/db/data_directory.h"
#include "data/repository/repositories.h"
#include "fakes/fake_desktop_window.h"
#include "fakes/fake_display_info.h"
#include "fakes/fake_url_launcher.h"
#include "fakes/memory_preference_store.h"
#include "fakes/virtual_clock.h"
#include "settings/config/cloud_endpoints.h"
#include "settings/config/env_config.h"
#include "shell/app_session.h"
#include "shell/home/app_tab_shell.h"
#include "shell/root/app_root.h"
#include "signin/auth_startup.h"
#include "support/event_loop.h"
#include "support/started_task.h"
#include "support/wait_until.h"

#include <QMainWindow>
#include <QPointer>
#include <QSemaphore>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

DataDirectory dataDirectoryAt(const QString &path)
{
    return DataDirectory([path] { return QHash<QString, QString>{{QStringLiteral("STAGEQUIRE_DATA_DIR"), path}}; },
                         [] { return QString(); });
}

// A library from an earlier run: one band, the active one.
void writeLibrary(DataDirectory &data, const Clock &clock)
{
    std::unique_ptr<AppDatabase> database = AppDatabase::connect(data, clock);
    awaitTask(database->transaction([](DbSession &session) {
        session.write({"bands"}, "INSERT INTO bands (id, name, band_code, created_at, updated_at, updated_by) VALUES (?, ?, ?, ?, ?, ?)",
                      {"band", "Trio", "LOCAL1", qint64(1'700'000'000), qint64(1'700'000'000), "local-user"});
        session.write({"settings"}, "INSERT INTO settings (key, value) VALUES ('activeBandId', 'band')", {});
    }));
    awaitTask(database->close());
}

// A build without a cloud configuration: signed out, nothing leaves the machine.
AuthServices offlineAuth(const QString &dataDirectory, Clock &clock)
{
    EnvConfig config = EnvConfig::forEnv(Env::dev);
    config.apiKey = QString();
    return startAuthService(config, CloudEndpoints::development(config.apiBaseUrl), dataDirectory, {}, clock);
}

// Waits on a worker the test holds, then goes on through the library's services, as the first-run
// seeding writes its rows once a worker has written its pictures.
Task<> writeAfterWorker(Repositories &repositories, std::shared_ptr<QSemaphore> held, bool *resumed)
{
    Task<> waiting = runOnWorker([held] { held->acquire(); });
    co_await waiting;
    static_cast<void>(repositories.settings());
    *resumed = true;
}

} // namespace

// A session over a library from an earlier run, started offline in a shown window with the
// screens the test gives it, and what it logs to standard error.
class AppSessionExit : public ::testing::Test {
protected:
    AppSessionExit()
    {
        writeLibrary(data, clock);
    }

    void start(AppScreens screens)
    {
        window = new QMainWindow();
        window->resize(1000, 700);
        window->show();
        const auto startServices = [this] {
            return buildRunServices(StartupInputs{data, preferences, clock, desktopWindow, displays, {},
                                                  [this](const QString &path) { return offlineAuth(path, clock); }});
        };
        session = new AppSession(window, AppSession::Platform{clock, data, preferences, desktopWindow, displays, links, startServices},
                                 std::move(screens));
        awaitTask(session->run());
        ASSERT_TRUE(processEventsUntil([this] {
            auto *shell = session->root() ? session->root()->findChild<AppTabShell *>() : nullptr;
            return shell != nullptr && shell->isVisible();
        }));
    }

    QTemporaryDir dir;
    DataDirectory data = dataDirectoryAt(dir.path());
    VirtualClock clock;
    MemoryPreferenceStore preferences;
    FakeDesktopWindow desktopWindow;
    FakeDisplayInfo displays;
    FakeUrlLauncher links;
    QStringList logged;
    ScopedLogSink sink{[this](LogChannel channel, const QString &line) {
        if (channel == LogChannel::StandardError)
            logged << line;
    }};
    QMainWindow *window = nullptr;
    AppSession *session = nullptr;
};

// The user closes the window right after the start, while the start-up maintenance still waits
// for the library: the exit's tear-down ends only after the maintenance, so nothing the window
// takes with it is used afterwards (under the sanitizers, a use after free fails the test).
TEST_F(AppSessionExit, DuringTheStartupMaintenanceWaitsForItToStop)
{
    // The library's worker is held from the moment the Songs tab is built, so the maintenance's
    // first read waits behind it, and the exit's database close behind that.
    auto held = std::make_shared<QSemaphore>();
    bool holding = false;
    AppScreens screens;
    screens.tabPage = [&holding, held](const AppScreenContext &app, const TabPageContext &) -> QWidget * {
        if (!std::exchange(holding, true))
            fireAndForget(app.repositories.database().run([held](DbSession &) { held->acquire(); }));
        return nullptr;
    };
    start(std::move(screens));
    ASSERT_TRUE(holding);

    StartedTask<void> tearDown(session->tearDown());
    processPendingEvents();
    clock.advance(std::chrono::milliseconds(2001)); // the database close gives up waiting
    processPendingEvents();
    EXPECT_FALSE(tearDown.done()) << "the maintenance still waits for the library";

    held->release();
    ASSERT_TRUE(tearDown.finish());
    // As the host does once the tear-down has ended: the window goes, with the session.
    delete window;
    processPendingEvents();
    EXPECT_EQ(logged.filter(QStringLiteral("exit: startup maintenance abandoned")).size(), 1) << logged.join(u'\n').toStdString();
}

// Work on the library's services waits on a worker when the user closes the window: the exit's
// tear-down ends only once the worker's outcome is handed over, so that work never goes on
// through services the window took with it (under the sanitizers, a use after free fails).
TEST_F(AppSessionExit, WaitsForWorkThatAWorkerStillRunsForTheLibrary)
{
    auto held = std::make_shared<QSemaphore>();
    bool started = false;
    bool resumed = false;
    AppScreens screens;
    screens.tabPage = [&started, &resumed, held](const AppScreenContext &app, const TabPageContext &) -> QWidget * {
        if (!std::exchange(started, true))
            fireAndForget(writeAfterWorker(app.repositories, held, &resumed));
        return nullptr;
    };
    start(std::move(screens));
    ASSERT_TRUE(started);

    StartedTask<void> tearDown(session->tearDown());
    ASSERT_TRUE(processEventsUntil([this] { return !logged.filter(QStringLiteral("exit: database close")).isEmpty(); }));
    // Long enough for a tear-down that does not wait to end.
    processEventsUntil([&tearDown] { return tearDown.done(); }, 1000);
    EXPECT_FALSE(tearDown.done()) << "the worker still holds work on the library";

    held->release();
    ASSERT_TRUE(tearDown.finish());
    EXPECT_TRUE(resumed) << "the work went on before the tear-down ended";
    delete window;
    ASSERT_TRUE(processEventsUntil([] { return workerRunsInFlight() == 0; }));
}
