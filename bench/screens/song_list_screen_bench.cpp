#include "data/art/folder_art_disk_cache.h"
#include "data/repository/band_repository.h"
#include "data/repository/local_identity.h"
#include "data/repository/song_repository.h"
#include "data/sqlite_repositories.h"
#include "fakes/fake_directory_dialog.h"
#include "fakes/memory_preference_store.h"
#include "fakes/recording_song_openers.h"
#include "iteration_times.h"
#include "process_status.h"
#include "screen_models/art/artwork_downloads.h"
#include "screen_models/art/artwork_images.h"
#include "screen_models/art/generated_art_pixmaps.h"
#include "screens/library/library_page_services.h"
#include "screens/library/song_list_screen.h"
#include "screens/library/tiles/library_tile_grid.h"
#include "screens/reference/reference_players.h"
#include "seeded_library.h"
#include "settings/config/env.h"
#include "settings/library_art_size.h"
#include "shell/keyboard/app_key_filter.h"
#include "shell/lists/keyboard_list_navigator.h"
#include "shell/root/app_root.h"
#include "shell/root/page_stack.h"
#include "shell/root/shell_keyboard.h"
#include "shell/root/shell_message_bar.h"
#include "support/event_loop.h"
#include "timed_application.h"

#include <QElapsedTimer>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {

constexpr qint64 kWaitMs = 60'000;

// The Songs tab of a local band of `songs` songs on the shell, shown at 1600 x 1000.
struct SongsTabBench {
    explicit SongsTabBench(int songs) : songs(songs), library{0, {}, songs}
    {
        awaitTask(repositories.bands().create(QStringLiteral("My Band"), QStringLiteral("LOCAL1"), QStringLiteral("local-user"),
                                              QStringLiteral("band")));
        root.resize(1600, 1000);
        root.show();
        QApplication::setActiveWindow(&root);
    }

    ~SongsTabBench()
    {
        close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Pushes the tab and waits for its tiles over every song; false when they never came.
    bool open()
    {
        LibraryPageServices services{repositories, identity, nullptr, root.pages(), root.messages(), keyboard.pendingUndo(), keys,
                                     ScreenShortcuts::Services{keyboard.registry(), root.pages(), keyboard.help(), &keyboard.menu()},
                                     clock, artSize, SongArtworkServices{images, generated}, nullptr, directories,
                                     [root = data.path()]() -> Task<QString> { co_return root; }, nullptr, nullptr, nullptr, openers,
                                     players, std::nullopt};
        screen = new SongListScreen(std::move(services), {QStringLiteral("band"), QStringLiteral("My Band"), false, std::nullopt},
                                    {0, [](int) {}});
        root.pages().push(Route{QStringLiteral("songs"), RouteKind::page, screen});
        const bool shown = waitFor([this] {
            return screen->visibleSongs().size() == std::size_t(songs) && screen->grid().navigator()->builtItemCount() > 0;
        });
        root.repaint();
        return shown;
    }

    void close()
    {
        while (root.pages().top() != nullptr)
            root.pages().remove(root.pages().top()->widget);
        screen = nullptr;
    }

    // Runs the event loop until the condition holds; false when it never does.
    bool waitFor(const std::function<bool()> &done)
    {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < kWaitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }

    const int songs;
    SeededLibrary library;
    Clock &clock = library.clock;
    LocalIdentity identity;
    SqliteRepositories repositories{*library.database, clock, identity};
    AppKeyFilter keys;
    AppRoot root{clock};
    ShellKeyboard keyboard{root, keys};
    FolderArtDiskCache disk{clock};
    ArtworkDownloads downloads{clock, Env::dev};
    ArtworkImages images{disk, downloads};
    GeneratedArtPixmaps generated{ArtHues{210, 30}};
    QTemporaryDir data;
    MemoryPreferenceStore preferences;
    LibraryArtSizeController artSize{preferences, 5, true};
    FakeDirectoryDialog directories;
    RecordingSongOpeners openers;
    RecordingReferencePlayers players;
    SongListScreen *screen = nullptr;
};

// The Songs tab opened over the band's songs, from the push of the page to its first tiles
// painted; the UI thread's share of it as "ui_busy_ms", and the memory the first open took
// (anonymous, so not the library file's mapped pages) as "first_open_mb".
void BM_SongsTabOpen(benchmark::State &state)
{
    SongsTabBench bench(static_cast<int>(state.range(0)));
    IterationTimes times;
    double busyMs = 0;
    double firstOpenMb = -1;
    for (auto _ : state) {
        const qint64 anonymousBefore = statusBytes("RssAnon");
        QElapsedTimer started;
        started.start();
        TimedApplication::instance().resetTimes();
        if (!bench.open()) {
            state.SkipWithError("the songs never arrived");
            return;
        }
        times.stop(state, started);
        busyMs += double(TimedApplication::instance().busy().count()) / 1e6;
        if (firstOpenMb < 0)
            firstOpenMb = double(statusBytes("RssAnon") - anonymousBefore) / (1024 * 1024);
        state.PauseTiming();
        bench.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    times.report(state);
    state.counters["ui_busy_ms"] = benchmark::Counter(busyMs, benchmark::Counter::kAvgIterations);
    state.counters["first_open_mb"] = firstOpenMb;
}
BENCHMARK(BM_SongsTabOpen)->ArgName("songs")->Arg(1'000)->Arg(10'000)->Arg(50'000)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// One keystroke typed on the Songs tab, from the key event at the window to the filtered list
// repainted; the keys type "song 12" and take it back again.
void BM_SongsTabKeystrokeToRepaintedList(benchmark::State &state)
{
    SongsTabBench bench(static_cast<int>(state.range(0)));
    if (!bench.open()) {
        state.SkipWithError("the songs never arrived");
        return;
    }
    bench.screen->grid().navigator()->setFocus();
    bench.root.repaint();
    const QString typed = QStringLiteral("song 12");
    int step = 0;
    std::size_t fewest = std::size_t(bench.songs);
    IterationTimes times;
    for (auto _ : state) {
        const int position = step % (2 * typed.size());
        ++step;
        QElapsedTimer started;
        started.start();
        if (position < typed.size()) {
            const QChar c = typed[position];
            QTest::keyClick(bench.root.windowHandle(), c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key(c.toUpper().unicode()));
        } else {
            QTest::keyClick(bench.root.windowHandle(), Qt::Key_Backspace);
        }
        QCoreApplication::processEvents();
        bench.root.repaint();
        times.stop(state, started);
        fewest = std::min(fewest, bench.screen->visibleSongs().size());
    }
    times.report(state);
    // "song 12" leaves 111 of 10,000 songs; anything else means the keys did not reach the search.
    state.counters["fewest_shown"] = double(fewest);
}
BENCHMARK(BM_SongsTabKeystrokeToRepaintedList)->ArgName("songs")->Arg(1'000)->Arg(10'000)->Arg(50'000)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(140);

// One song of the shown list renamed (an edit saved, a bandmate's change synced), from the
// write to the Songs tab repainted with the song at its new place. The time is the UI thread's
// over that stretch; "wall_ms" also holds the library's re-read on its worker.
void BM_SongsTabListAfterOneSongChanges(benchmark::State &state)
{
    SongsTabBench bench(static_cast<int>(state.range(0)));
    if (!bench.open()) {
        state.SkipWithError("the songs never arrived");
        return;
    }
    const QString id = QStringLiteral("song-%1").arg(bench.songs / 2);
    const Song original = *awaitTask(bench.repositories.songs().getById(id));
    int round = 0;
    double wallMs = 0;
    IterationTimes times;
    for (auto _ : state) {
        // Alternately first by title and back among the others.
        SongDetails details = original.details();
        const bool first = ++round % 2 == 1;
        if (first)
            details.title = QStringLiteral("A first song %1").arg(round);
        const Song edited = original.withDetails(details);
        QElapsedTimer started;
        started.start();
        TimedApplication::instance().resetTimes();
        Task<Song> written = bench.repositories.songs().update(edited);
        const bool shown = bench.waitFor([&] {
            const VisibleSongs &visible = bench.screen->visibleSongs();
            return !visible.empty() && (visible.front().id() == id) == first && (!first || visible.front().title() == details.title);
        });
        bench.root.repaint();
        const qint64 busy = TimedApplication::instance().busy().count();
        wallMs += double(started.nsecsElapsed()) / 1e6;
        awaitTask(std::move(written));
        if (!shown) {
            state.SkipWithError("the change never showed");
            return;
        }
        times.add(state, busy);
    }
    times.report(state);
    state.counters["wall_ms"] = benchmark::Counter(wallMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SongsTabListAfterOneSongChanges)->ArgName("songs")->Arg(1'000)->Arg(10'000)->Arg(50'000)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
