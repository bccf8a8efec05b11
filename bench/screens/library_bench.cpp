/*
 * Times the library's tile grid and the models that search and sort songs, at up to 50,000 songs.
 * The grid benchmarks share one set of tile arguments and run in a shown window, while the model
 * benchmarks use no widgets and work on a generated list. Those on the song list model differ in
 * whether the list they pass is new, new but for one song, or the same as before, so each measures
 * a different share of the model's work.
 */
#include "fakes/memory_preference_store.h"
#include "fakes/virtual_clock.h"
#include "screen_models/art/generated_art_pixmaps.h"
#include "screen_models/library/picker_models.h"
#include "screen_models/library/song_list_model.h"
#include "screens/art/generated_art.h"
#include "screens/library/tiles/library_tile.h"
#include "screens/library/tiles/library_tile_grid.h"
#include "settings/library_art_size.h"
#include "shell/lists/keyboard_list_navigator.h"
#include "support/event_loop.h"

#include <QTest>
#include <benchmark/benchmark.h>

namespace {

constexpr int kLibraryItems = 10'000;

// The grid of a library page over 10,000 items, each a tile with its generated picture.
LibraryTileGrid::Args generatedTiles(GeneratedArtPixmaps &pixmaps, Clock &clock)
{
    LibraryTileGrid::Args args;
    args.itemCount = kLibraryItems;
    // The builder captures the pixmaps and the clock by reference, so both must outlive the grid.
    // The benchmarks declare them before the window that is the grid's parent, and so they are
    // destroyed after it.
    args.tileBuilder = [&pixmaps, &clock](QWidget *parent, int index, bool highlighted, int width) {
        LibraryTile::Args tile;
        // The text holds the index, so no two tiles ask for art with the same text.
        tile.art = new GeneratedArt(pixmaps, QStringLiteral("Song %1|Artist").arg(index), width);
        tile.width = width;
        tile.title = QStringLiteral("Song %1").arg(index);
        tile.subtitle = QStringLiteral("Artist");
        tile.meta = QStringLiteral("G · 120 bpm · rock");
        tile.highlighted = highlighted;
        return new LibraryTile(clock, std::move(tile), parent);
    };
    // Rows are empty widgets, which keeps row content out of the timings.
    args.rowBuilder = [](QWidget *parent, int, bool) { return new QWidget(parent); };
    // The index can serve as the identity because the items never change places here.
    args.itemIdentity = [](int index) { return QString::number(index); };
    return args;
}

// The first frame of 10,000 tiles at art step 5 in a 1600 x 1000 window: only the items in and
// near the viewport are built.
void BM_LibraryGridFirstFrame(benchmark::State &state)
{
    VirtualClock clock;
    MemoryPreferenceStore preferences;
    LibraryArtSizeController artSize(preferences, 5, true);
    // Lives outside the loop, so any pictures it keeps from one iteration are still there for the
    // next.
    GeneratedArtPixmaps pixmaps;
    QWidget window;
    window.resize(1600, 1000);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    int built = 0;
    for (auto _ : state) {
        auto *grid = new LibraryTileGrid(artSize, generatedTiles(pixmaps, clock), &window);
        grid->setGeometry(window.rect());
        grid->show();
        window.repaint();
        // Counting and deleting are not timed, and the delete makes each iteration start without a
        // grid.
        state.PauseTiming();
        built = grid->navigator()->builtItemCount();
        delete grid;
        state.ResumeTiming();
    }
    state.counters["built"] = built;
}
BENCHMARK(BM_LibraryGridFirstFrame)->Unit(benchmark::kMillisecond);

// Page Down through the same grid: the move, the items it builds and the repaint.
void BM_LibraryGridPageDown(benchmark::State &state)
{
    VirtualClock clock;
    MemoryPreferenceStore preferences;
    LibraryArtSizeController artSize(preferences, 5, true);
    GeneratedArtPixmaps pixmaps;
    QWidget window;
    window.resize(1600, 1000);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    auto *grid = new LibraryTileGrid(artSize, generatedTiles(pixmaps, clock), &window);
    grid->setGeometry(window.rect());
    grid->show();
    window.repaint();
    KeyboardListNavigator &list = *grid->navigator();
    for (auto _ : state) {
        // Goes back to the top near the end, so that a timed Page Down still has items to move
        // over. A selection of 9,800 moves on with 199 items after it; 9,801 starts again from 0.
        // The margin holds as long as a page has fewer than 200 tiles.
        if (list.selectedIndex() > kLibraryItems - 200) {
            state.PauseTiming();
            list.select(0);
            window.repaint();
            state.ResumeTiming();
        }
        list.moveNextPage();
        window.repaint();
    }
}
BENCHMARK(BM_LibraryGridPageDown)->Unit(benchmark::kMillisecond);

// Makes titles that run against the positions, so a sort by title has to reorder the list: with a
// count of 1,000, index 0 is "Song 1000 of the night" and index 999 is "Song 1 of the night".
// Artists repeat after 97 songs and update times rise by one second each. The result is shared and
// const, so callers pass the pointer on without copying the songs.
std::shared_ptr<const std::vector<SongSummary>> librarySummaries(int count)
{
    auto songs = std::make_shared<std::vector<SongSummary>>();
    for (int i = 0; i < count; ++i) {
        songs->push_back(SongSummary({.id = QString::number(i), .title = QStringLiteral("Song %1 of the night").arg(count - i),
                                      .artist = QStringLiteral("Artist %1").arg(i % 97), .tags = {"rock", "live"},
                                      .updatedAt = QDateTime::fromSecsSinceEpoch(1'700'000'000 + i, Qt::UTC)}));
    }
    return songs;
}

// A new emission of the library's songs: their search keys made and sorted by Title.
void BM_SongListIndexAndSortByTitle(benchmark::State &state)
{
    const SongListModel::SongList original = librarySummaries(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        SongListModel model;
        // The copy is a list object that no model has seen, and the model is new as well, so
        // nothing a model holds carries over from the iteration before.
        const auto emitted = std::make_shared<const std::vector<SongSummary>>(*original);
        state.ResumeTiming();
        benchmark::DoNotOptimize(model.visibleSongs(emitted, QString()));
    }
}
BENCHMARK(BM_SongListIndexAndSortByTitle)->ArgName("songs")->Arg(1'000)->Arg(10'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

// A new emission in which one song was renamed and the others are the summaries already shown,
// as the library re-reads them after an edit.
void BM_SongListEmissionAfterOneSongChanges(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    SongListModel::SongList shown = librarySummaries(count);
    SongListModel model;
    model.visibleSongs(shown, QString());
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto next = std::make_shared<std::vector<SongSummary>>(*shown);
        // Refers to the slot that is about to be replaced. This works because the new summary is
        // fully built from the old one before the assignment overwrites it. The round number gives
        // each rename a title not used before.
        const SongSummary &song = (*next)[std::size_t(count / 2)];
        (*next)[std::size_t(count / 2)] = SongSummary({.id = song.id(), .title = QStringLiteral("Renamed %1").arg(++round),
                                                       .artist = song.artist(), .tags = song.tags(), .updatedAt = song.updatedAt()});
        // The renamed list becomes the base of the next iteration, so the same song, index 500 of
        // 1,000, is renamed again and again.
        shown = std::move(next);
        state.ResumeTiming();
        benchmark::DoNotOptimize(model.visibleSongs(shown, QString()));
    }
    // A total for the model's whole life, including the call before the loop, and not an average
    // per iteration.
    state.counters["sorts"] = model.sortRuns();
}
BENCHMARK(BM_SongListEmissionAfterOneSongChanges)->ArgName("songs")->Arg(1'000)->Arg(10'000)->Arg(50'000)
    ->Unit(benchmark::kMillisecond);

// One keystroke on a list already indexed and sorted: only the filter runs.
void BM_SongListFilterKeystroke(benchmark::State &state)
{
    const SongListModel::SongList songs = librarySummaries(static_cast<int>(state.range(0)));
    SongListModel model;
    // Gets the indexing and sorting done before the timing starts; the counter at the end shows
    // whether any more sorts followed.
    model.visibleSongs(songs, QString());
    // The queries grow as if typed and then start over, so "song 12" is followed by "s", which
    // widens the result again.
    const QStringList queries{"s", "so", "son", "song", "song 1", "song 12"};
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(model.visibleSongs(songs, queries[i++ % queries.size()]));
    state.counters["sorts"] = model.sortRuns();
}
BENCHMARK(BM_SongListFilterKeystroke)->ArgName("songs")->Arg(1'000)->Arg(10'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

// The song picker's filter over 10,000 songs at one keystroke.
void BM_SongPickerFilterKeystroke(benchmark::State &state)
{
    const SongListModel::SongList songs = librarySummaries(kLibraryItems);
    // These are ids that librarySummaries() really makes, as its ids are the indexes written as
    // text.
    const QSet<QString> excluded{"1", "2", "3"};
    const QStringList queries{"s", "so", "son", "song", "song 1", "song 12"};
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(songPickerVisible(*songs, queries[i++ % queries.size()], excluded, false));
}
BENCHMARK(BM_SongPickerFilterKeystroke)->Unit(benchmark::kMillisecond);

} // namespace
