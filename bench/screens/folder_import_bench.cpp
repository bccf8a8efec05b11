/*
 * Times a folder import through the whole application, from the confirming key in the review to
 * the last new song in the list. A small library is written once; each iteration copies it, starts
 * a session over the copy, and opens the review through the screen's own command with a fake
 * folder dialog. The waits poll a condition while running the event loop on this thread. Songs are
 * counted to tell when the start and the import are done, so every iteration must begin with the
 * same library.
 */
#include "app/build_run_services.h"
#include "chart_folder.h"
#include "common/clock.h"
#include "data/art/folder_art_disk_cache.h"
#include "data/db/app_database.h"
#include "data/db/data_directory.h"
#include "fakes/fake_display_info.h"
#include "fakes/fake_file_dialog_platform.h"
#include "fakes/fake_url_launcher.h"
#include "fakes/memory_preference_store.h"
#include "iteration_times.h"
#include "screen_models/art/generated_art_pixmaps.h"
#include "screens/library/search_list_picker_dialog.h"
#include "screens/library/song_list_screen.h"
#include "screens/tabs/library_screens.h"
#include "shell/app_session.h"
#include "shell/lists/keyboard_list_navigator.h"
#include "shell/root/app_root.h"
#include "shell/root/run_file_dialogs.h"
#include "shell/window/qt_desktop_window.h"
#include "startup_library.h"
#include "support/event_loop.h"
#include "support/widget_grab.h"
#include "timed_application.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {

constexpr int kCharts = 1000;
constexpr int kLibrarySongs = 20;
// Ten minutes, the limit for each single wait, not for a whole iteration.
constexpr qint64 kPatienceMs = 600'000;

// A library from earlier runs: one local band, the active one, with a few songs.
void writeLibrary(const QString &path, const Clock &clock)
{
    DataDirectory data = dataDirectoryAt(path);
    std::unique_ptr<AppDatabase> database = AppDatabase::connect(data, clock);
    auto fill = [](DbSession &session) {
        session.write({"bands"}, "INSERT INTO bands (id, name, band_code, created_at, updated_at, updated_by) VALUES (?, ?, ?, ?, ?, ?)",
                      {"band", "Wedding Set", "LOCAL1", qint64(1'700'000'000), qint64(1'700'000'000), "local-user"});
        session.write({"settings"}, "INSERT INTO settings (key, value) VALUES ('activeBandId', 'band')", {});
        // An UPDATE changes nothing when the key has no row, so this relies on the row being there
        // once the database is open.
        session.write({"settings"}, "UPDATE settings SET value = '0' WHERE key = 'auth.fresh_container_session_purge_pending'", {});
        for (int i = 0; i < kLibrarySongs; ++i) {
            session.write({"songs"},
                          "INSERT INTO songs (id, band_id, title, artist, chordpro_body, updated_at, updated_by, pending_sync) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, 0)",
                          {QStringLiteral("library-%1").arg(i), "band", QStringLiteral("Standard %1").arg(i), "Artist",
                           "[G]Some [C]words\n", qint64(1'700'000'000), "local-user"});
        }
    };
    awaitTask(database->transaction(std::move(fill)));
    // The caller copies the database file by itself, so the connection is closed first: with a
    // write-ahead log, committed rows could still sit in a side file that the copy leaves out.
    awaitTask(database->close());
}

// Tests the condition between short event passes and returns false once the patience has run out.
// The condition comes before the time check, so one that already holds succeeds without running an
// event. It is called many times, and callers also use it to store the pointer they are waiting
// for. One long event can overrun the limit, as the time is read only between passes.
template<typename Done>
bool waitFor(Done done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > kPatienceMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// Null when no command has the id. The pointer refers into the screen's own commands, so use it
// before they can change.
const Command *findCommand(const SongListScreen &screen, const QString &id)
{
    for (const Command &command : screen.commands()) {
        if (command.id == id)
            return &command;
    }
    return nullptr;
}

// The application's folder import of 1,000 charts, as the user runs it: the Songs tab's "Import
// folder of songs...", the scan, then from Ctrl+Enter in the review ("Import 1000 songs") to the
// last of the new songs listed in the Songs tab. The window is 1200 x 800, offscreen.
void BM_FolderImportFromReviewToSongsTab(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString charts = QDir(dir.path()).filePath(QStringLiteral("charts"));
    QDir().mkpath(charts);
    writeChartFolder(charts, kCharts);
    SystemClock clock;
    const QString seeded = QDir(dir.path()).filePath(QStringLiteral("seeded"));
    writeLibrary(seeded, clock);
    FakeDisplayInfo displays;
    IterationTimes times;
    double busyMs = 0;
    double longestMs = 0;
    for (auto _ : state) {
        // The reported time is measured by hand below; pausing keeps the setup out of the
        // benchmark's CPU time.
        state.PauseTiming();
        // A fresh copy brings the library back to 20 songs. On a reused one the second run would
        // start with 1,020 and never pass the first wait. Declared ahead of the objects that use
        // it, the directory is removed after them.
        QTemporaryDir copy;
        QFile::copy(QDir(seeded).filePath(QStringLiteral("stagequire.sqlite")), QDir(copy.path()).filePath(QStringLiteral("stagequire.sqlite")));
        DataDirectory data = dataDirectoryAt(copy.path());
        MemoryPreferenceStore preferences;
        auto window = std::make_unique<QMainWindow>();
        window->resize(1200, 800);
        window->show();
        QtDesktopWindow desktopWindow(*window, clock);
        FolderArtDiskCache artCache(clock);
        FakeFileDialogPlatform dialogs;
        dialogs.answer = charts;
        FakeUrlLauncher links;
        RunFileDialogs files(dialogs);
        GeneratedArtPixmaps generated;
        LibraryScreens library(clock, artCache, generated, files);
        AppScreens pages;
        // Only the first tab gets a page; the others return null, as the import needs just the
        // song list.
        pages.tabPage = [&library](const AppScreenContext &app, const TabPageContext &tab) -> QWidget * {
            return tab.tabIndex == 0 ? library.songsTab(app, tab) : nullptr;
        };
        // Captures this iteration's locals by reference, so they must outlive the session's use of
        // it.
        const auto startServices = [&] {
            const BrowserOpener openBrowser = [&links](const QUrl &url) { return links.openUrl(url); };
            return buildRunServices(StartupInputs{data, preferences, clock, desktopWindow, displays, openBrowser});
        };
        auto *session =
            new AppSession(window.get(), AppSession::Platform{clock, data, preferences, desktopWindow, displays, links, startServices}, pages);
        // Not awaited here: the session makes its progress while the waits below run events.
        Task<> run = session->run();
        SongListScreen *songs = nullptr;
        const bool listed = waitFor([&] {
            // Looked up anew on each poll, since the root and the screen may not exist yet.
            songs = session->root() ? session->root()->findChild<SongListScreen *>() : nullptr;
            return songs != nullptr && songs->visibleSongs().size() == std::size_t(kLibrarySongs);
        });
        // The screen is still null if the wait timed out before it appeared.
        const Command *importFolder = songs != nullptr ? findCommand(*songs, QStringLiteral("song.importFolder")) : nullptr;
        if (!listed || importFolder == nullptr) {
            state.SkipWithError("the Songs tab did not show its songs");
            return;
        }
        importFolder->run(songs);
        SearchListPickerPanel *review = nullptr;
        if (!waitFor([&] { return (review = window->findChild<SearchListPickerPanel *>(QStringLiteral("batchImportReview"))) != nullptr; })) {
            state.SkipWithError("the review did not open");
            return;
        }
        // Lets the new review handle its pending events, so that they are not charged to the
        // import.
        QCoreApplication::processEvents();
        state.ResumeTiming();

        QElapsedTimer elapsed;
        elapsed.start();
        // Clears what startup and the scan added, so busy time and longest event cover the import
        // alone.
        TimedApplication::instance().resetTimes();
        // Sent to the native window rather than to a widget, so it takes the route of a real key
        // press.
        QTest::keyClick(window->windowHandle(), Qt::Key_Return, Qt::ControlModifier);
        bool grabbed = false;
        const bool imported = waitFor([&] {
            const std::size_t listed = songs->visibleSongs().size();
            // With STAGEQUIRE_GRAB_DIR set, the window as the first imported songs are listed.
            if (!grabbed && listed > std::size_t(kLibrarySongs)) {
                saveWidgetGrab(*window, QStringLiteral("folder_import_in_progress"));
                grabbed = true;
            }
            // The target is the 20 seeded songs plus 1,000 charts, 1,020 in all.
            return listed == std::size_t(kLibrarySongs + kCharts);
        });
        // Paints at once instead of queuing an update, so the measured time includes the final
        // frame.
        window->repaint();
        times.stop(state, elapsed);
        // Dividing by 1e6 turns nanoseconds into milliseconds. Busy time is summed here and
        // averaged over the iterations at the end, while the longest event is kept as a maximum.
        busyMs += double(TimedApplication::instance().busy().count()) / 1e6;
        longestMs = std::max(longestMs, double(TimedApplication::instance().longestEvent().count()) / 1e6);

        state.PauseTiming();
        if (!imported) {
            state.SkipWithError("the imported songs were not all listed");
            return;
        }
        // The session is taken down while its window, services and data directory still exist.
        awaitTask(session->tearDown());
        window.reset();
        // Deferred deletes are flushed explicitly, while the locals those objects may refer to are
        // still alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    times.report(state);
    // How much of it the UI thread worked, and its longest single event over all runs (the
    // longest a key waited).
    state.counters["ui_busy_ms"] = benchmark::Counter(busyMs, benchmark::Counter::kAvgIterations);
    state.counters["longest_ui_event_ms"] = longestMs;
}
// Three fixed iterations, as each one starts the application and imports 1,000 charts.
BENCHMARK(BM_FolderImportFromReviewToSongsTab)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
