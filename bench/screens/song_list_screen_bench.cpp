#include "data/art/folder_art_disk_cache.h"
#include "data/repository/band_repository.h"
#include "data/repository/local_identity.h"
#include "data/sqlite_repositories.h"
#include "fakes/fake_directory_dialog.h"
#include "fakes/memory_preference_store.h"
#include "fakes/recording_song_openers.h"
#include "iteration_times.h"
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

#include <QElapsedTimer>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {

// The Songs tab of a local band of 10,000 songs on the shell, shown at 1600 x 1000.
struct SongsTabBench {
    SeededLibrary library{0};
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

    SongsTabBench()
    {
        awaitTask(repositories.bands().create(QStringLiteral("My Band"), QStringLiteral("LOCAL1"), QStringLiteral("local-user"),
                                              QStringLiteral("band")));
        root.resize(1600, 1000);
        root.show();
        QApplication::setActiveWindow(&root);
        LibraryPageServices services{repositories, identity, nullptr, root.pages(), root.messages(), keyboard.pendingUndo(), keys,
                                     ScreenShortcuts::Services{keyboard.registry(), root.pages(), keyboard.help(), &keyboard.menu()},
                                     clock, artSize, SongArtworkServices{images, generated}, nullptr, directories,
                                     [root = data.path()]() -> Task<QString> { co_return root; }, nullptr, nullptr, nullptr, openers,
                                     players, std::nullopt};
        screen = new SongListScreen(std::move(services), {QStringLiteral("band"), QStringLiteral("My Band"), false, std::nullopt},
                                    {0, [](int) {}});
        root.pages().push(Route{QStringLiteral("songs"), RouteKind::page, screen});
        QElapsedTimer waited;
        waited.start();
        while (screen->visibleSongs().size() != std::size_t(SeededLibrary::kSongs) && waited.elapsed() < 10'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        screen->grid().navigator()->setFocus();
        root.repaint();
    }

    ~SongsTabBench()
    {
        while (root.pages().top() != nullptr)
            root.pages().remove(root.pages().top()->widget);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// One keystroke typed on the Songs tab of 10,000 songs, from the key event at the window to the
// filtered list repainted; the keys type "song 12" and take it back again.
void BM_SongsTabKeystrokeToRepaintedList(benchmark::State &state)
{
    SongsTabBench bench;
    if (bench.screen->visibleSongs().size() != std::size_t(SeededLibrary::kSongs)) {
        state.SkipWithError("the songs never arrived");
        return;
    }
    const QString typed = QStringLiteral("song 12");
    int step = 0;
    std::size_t fewest = SeededLibrary::kSongs;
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
    // "song 12" leaves 111 of them; anything else means the keys did not reach the search.
    state.counters["fewest_shown"] = double(fewest);
}
BENCHMARK(BM_SongsTabKeystrokeToRepaintedList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(140);

} // namespace
