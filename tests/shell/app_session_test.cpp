#include "app/build_run_services.h"
#include "common/async/fire_and_forget.h"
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

} // namespace

// The user closes the window right after the start, while the start-up maintenance still waits
// for the library: the exit's tear-down ends only after the maintenance, so nothing the window
// takes with it is used afterwards (under the sanitizers, a use after free fails the test).
TEST(AppSession, AnExitDuringTheStartupMaintenanceWaitsForItToStop)
{
    QTemporaryDir dir;
    DataDirectory data = dataDirectoryAt(dir.path());
    VirtualClock clock;
    writeLibrary(data, clock);
    MemoryPreferenceStore preferences;
    FakeDesktopWindow desktopWindow;
    FakeDisplayInfo displays;
    FakeUrlLauncher links;
    QStringList logged;
    ScopedLogSink sink([&logged](LogChannel channel, const QString &line) {
        if (channel == LogChannel::StandardError)
            logged << line;
    });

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
    auto *window = new QMainWindow();
    window->resize(1000, 700);
    window->show();
    const auto startServices = [&] {
        return buildRunServices(StartupInputs{data, preferences, clock, desktopWindow, displays, {},
                                              [&clock](const QString &path) { return offlineAuth(path, clock); }});
    };
    auto *session = new AppSession(window, AppSession::Platform{clock, data, preferences, desktopWindow, displays, links, startServices},
                                   std::move(screens));
    awaitTask(session->run());
    ASSERT_TRUE(processEventsUntil([session] {
        auto *shell = session->root() ? session->root()->findChild<AppTabShell *>() : nullptr;
        return shell != nullptr && shell->isVisible();
    }));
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
