#include "app/build_run_services.h"
#include "common/clock.h"
#include "data/art/folder_art_disk_cache.h"
#include "data/db/app_database.h"
#include "fakes/fake_file_dialog_platform.h"
#include "fakes/fake_identity_service.h"
#include "fakes/fake_url_launcher.h"
#include "fakes/memory_preference_store.h"
#include "fakes/unsigned_token.h"
#include "iteration_times.h"
#include "screen_models/art/generated_art_pixmaps.h"
#include "screens/library/song_list_screen.h"
#include "screens/tabs/library_screens.h"
#include "settings/config/cloud_endpoints.h"
#include "settings/config/env_config.h"
#include "shell/app_session.h"
#include "shell/home/app_tab_shell.h"
#include "shell/lists/keyboard_list_navigator.h"
#include "shell/root/app_root.h"
#include "shell/root/run_file_dialogs.h"
#include "shell/window/qt_desktop_window.h"
#include "shell/window/qt_display_info.h"
#include "signin/auth_startup.h"
#include "signin/rest_session_store.h"
#include "startup_library.h"
#include "support/event_loop.h"
#include "timed_application.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The account service of a build with a cloud configuration, over the fake identity service.
std::function<AuthServices(const QString &)> authOver(FakeIdentityService &identity, Clock &clock)
{
    return [&identity, &clock](const QString &dataDirectory) {
        EnvConfig config = EnvConfig::forEnv(Env::dev);
        config.apiKey = FakeIdentityService::kApiKey;
        CloudEndpoints endpoints = CloudEndpoints::development(config.apiBaseUrl);
        endpoints.identityToolkit = identity.identityToolkit();
        endpoints.tokenRefresh = identity.tokenRefresh();
        return startAuthService(config, endpoints, dataDirectory, {}, clock);
    };
}

// Whether the start-up is done: the tab shell shows, or the Songs tab shows its first tiles.
enum class StartupEnd { tabShell, songTiles };

bool startupReached(StartupEnd end, AppRoot *root)
{
    if (root == nullptr)
        return false;
    if (end == StartupEnd::tabShell) {
        auto *shell = root->findChild<AppTabShell *>();
        return shell != nullptr && shell->isVisible();
    }
    auto *songs = root->findChild<SongListScreen *>();
    return songs != nullptr && songs->isVisible() && songs->grid().navigator()->builtItemCount() > 0;
}

// From the start of the start-up sequence to the first frame of the tab shell (or of the Songs
// tab's first tiles), in process and offscreen, over a library of 10,000 songs, with the cloud
// account service. With the argument 1 a stored session is resumed, and the identity service
// answers its refresh only after 5 seconds: the start-up must not wait for it.
void startToFirstFrame(benchmark::State &state, StartupEnd end)
{
    const bool storedSession = state.range(0) == 1;
    QTemporaryDir dir;
    SystemClock clock;
    FakeIdentityService identity(&clock);
    const QString refreshToken =
        identity.addAccount({QStringLiteral("uid-bo"), false, QStringLiteral("g-bo"), QStringLiteral("bo@example.test")});
    if (storedSession) {
        const Json renewed{{"user_id", "uid-bo"},
                           {"id_token", unsignedToken({{"sub", "uid-bo"}, {"firebase", {{"sign_in_provider", "google.com"}}}}).toStdString()},
                           {"refresh_token", refreshToken.toStdString()},
                           {"expires_in", "3600"}};
        identity.refreshAnswer = FakeHttpResponse{.status = 200, .body = QByteArray::fromStdString(renewed.dump()),
                                                  .delay = std::chrono::seconds(5)};
    }
    writeStartupLibrary(dir.path(), clock);
    const QString library = QDir(dir.path()).filePath(QStringLiteral("stagequire.sqlite"));
    QtDisplayInfo displays;
    IterationTimes times;
    double busyMs = 0;
    double longestMs = 0;
    for (auto _ : state) {
        // Every run starts on its own copy of the library, and ends as the application exits,
        // before the next: a window left behind would be styled again by each later start.
        QTemporaryDir copy;
        QFile::copy(library, QDir(copy.path()).filePath(QStringLiteral("stagequire.sqlite")));
        if (storedSession)
            RestSessionStore(QDir(copy.path()).filePath(QStringLiteral("auth/session.json"))).write(refreshToken, QStringLiteral("uid-bo"));
        DataDirectory data = dataDirectoryAt(copy.path());
        MemoryPreferenceStore preferences;
        auto window = std::make_unique<QMainWindow>();
        window->resize(1200, 800);
        window->show();
        QtDesktopWindow desktopWindow(*window, clock);
        FakeUrlLauncher links;
        QElapsedTimer elapsed;
        elapsed.start();
        TimedApplication::instance().resetTimes();
        FolderArtDiskCache artCache(clock);
        FakeFileDialogPlatform dialogs;
        RunFileDialogs files(dialogs);
        GeneratedArtPixmaps generated;
        LibraryScreens library(clock, artCache, generated, files);
        AppScreens pages;
        if (end == StartupEnd::songTiles) {
            pages.tabPage = [&library](const AppScreenContext &app, const TabPageContext &tab) -> QWidget * {
                return tab.tabIndex == 0 ? library.songsTab(app, tab) : nullptr;
            };
        }
        const auto startServices = [&] {
            return buildRunServices(StartupInputs{data, preferences, clock, desktopWindow, displays, {}, authOver(identity, clock)});
        };
        auto *session =
            new AppSession(window.get(), AppSession::Platform{clock, data, preferences, desktopWindow, displays, links, startServices}, pages);
        Task<> run = session->run();
        while (!startupReached(end, session->root())) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (elapsed.elapsed() > 10'000) {
                state.SkipWithError("the page did not appear");
                return;
            }
        }
        window->repaint(); // the first frame, drawn now
        times.stop(state, elapsed);
        busyMs += double(TimedApplication::instance().busy().count()) / 1e6;
        longestMs += double(TimedApplication::instance().longestEvent().count()) / 1e6;
        state.PauseTiming();
        awaitTask(session->tearDown());
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    times.report(state);
    // How much of it the UI thread worked, rather than waited for the library's worker, and its
    // longest single event.
    state.counters["ui_busy_ms"] = benchmark::Counter(busyMs, benchmark::Counter::kAvgIterations);
    state.counters["longest_ui_event_ms"] = benchmark::Counter(longestMs, benchmark::Counter::kAvgIterations);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_StartToFirstFrameOfTheTabShell(benchmark::State &state)
{
    startToFirstFrame(state, StartupEnd::tabShell);
}
BENCHMARK(BM_StartToFirstFrameOfTheTabShell)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_StartToFirstSongTiles(benchmark::State &state)
{
    startToFirstFrame(state, StartupEnd::songTiles);
}
BENCHMARK(BM_StartToFirstSongTiles)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
