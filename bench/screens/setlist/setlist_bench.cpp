/*
 * Times setlists from the models up to a whole page: new data and searches over 1,000 sets and
 * 10,000 songs, the making of a play context, and moving an entry on a detail page. The model
 * benchmarks work on plain data generated by formula, so each run sees the same input. The detail
 * page needs the shell, an in-memory database and the screen's services around it, and there the
 * order of declaration and of teardown matters.
 */
#include "data/art/folder_art_disk_cache.h"
#include "data/db/app_database.h"
#include "data/repository/local_identity.h"
#include "data/repository/song_repository.h"
#include "data/sqlite_repositories.h"
#include "fakes/fake_print_service.h"
#include "fakes/memory_preference_store.h"
#include "fakes/virtual_clock.h"
#include "screen_models/art/artwork_downloads.h"
#include "screen_models/art/artwork_images.h"
#include "screen_models/art/generated_art_pixmaps.h"
#include "screen_models/setlist/setlist_list_model.h"
#include "screen_models/setlist/setlist_play_context.h"
#include "screens/setlist/setlist_detail_screen.h"
#include "screens/setlist/setlist_song_openers.h"
#include "settings/config/env.h"
#include "settings/library_art_size.h"
#include "settings/setlist_read_state.h"
#include "shell/keyboard/app_key_filter.h"
#include "shell/lists/keyboard_list_navigator.h"
#include "shell/root/app_root.h"
#include "shell/root/page_stack.h"
#include "shell/root/shell_keyboard.h"
#include "shell/root/shell_message_bar.h"
#include "support/event_loop.h"

#include <QTest>
#include <benchmark/benchmark.h>
#include <map>

namespace {

constexpr int kSongs = 10'000;
constexpr int kSetlists = 1'000;
constexpr int kEntriesPerSetlist = 20;
constexpr int kDetailEntries = 200;

// The ids run from song0 to song9999, the same range that bandSetlists() draws from, so its song
// entries all have a match.
std::vector<SongSummary> songSummaries()
{
    std::vector<SongSummary> songs;
    for (int i = 0; i < kSongs; ++i)
        songs.emplace_back(SongSummary::Fields{.id = QStringLiteral("song%1").arg(i), .title = QStringLiteral("Song %1").arg(i)});
    return songs;
}

// Spreads the songs over the sets by fixed steps, 37 from set to set and 101 from entry to entry,
// wrapped at 10,000. Entry 1 of set 2 is therefore song175, from 2 * 37 + 101.
std::vector<Setlist> bandSetlists()
{
    std::vector<Setlist> setlists;
    for (int s = 0; s < kSetlists; ++s) {
        std::vector<SetlistEntry> entries;
        // The order values fall as the index rises, from 20 at entry 0 to 1 at entry 19, so the
        // vector runs against its own order and the lowest value is at the back. Entries 3, 10 and
        // 17 are breaks and have no song.
        for (int e = 0; e < kEntriesPerSetlist; ++e)
            entries.push_back(e % 7 == 3 ? SetlistEntry::breakEntry(QStringLiteral("Set 2"), kEntriesPerSetlist - e)
                                         : SetlistEntry({.songId = QStringLiteral("song%1").arg((s * 37 + e * 101) % kSongs),
                                                         .order = kEntriesPerSetlist - e}));
        // 7919 and 1,000 share no factor, so each set gets a number of its own while the names
        // come out shuffled: set 1 is Gig 919 and set 2 is Gig 838. The update times repeat after
        // 977 sets, which gives the last 23 sets a time that an earlier one also has.
        setlists.emplace_back(Setlist::Fields{.id = QStringLiteral("set%1").arg(s), .bandId = QStringLiteral("band"),
                                              .name = QStringLiteral("Gig %1 at the Hall").arg((s * 7919) % kSetlists),
                                              .entries = std::move(entries),
                                              .updatedAt = QDateTime::fromSecsSinceEpoch(1'700'000'000 + (s * 31) % 977, Qt::UTC)});
    }
    return setlists;
}

// A new emission of both watched lists on the Setlists tab: songs by id, the sort, the first songs.
void BM_SetlistsTabEmission(benchmark::State &state)
{
    const std::vector<SongSummary> songs = songSummaries();
    const std::vector<Setlist> setlists = bandSetlists();
    SetlistListModel model;
    for (auto _ : state) {
        // Both lists are replaced before the result is read, so one iteration covers one change of
        // both.
        model.setSongs(songs);
        model.setSetlists(setlists);
        const std::vector<Setlist> visible = model.visibleSetlists({});
        for (const Setlist &setlist : visible)
            benchmark::DoNotOptimize(model.firstSong(setlist));
    }
}
BENCHMARK(BM_SetlistsTabEmission)->Unit(benchmark::kMillisecond);

// One keystroke of the search: the visible list for the next longer query.
void BM_SetlistsTabFilterKeystroke(benchmark::State &state)
{
    SetlistListModel model;
    model.setSongs(songSummaries());
    model.setSetlists(bandSetlists());
    // An unfiltered call before the loop, so work that is needed once for new data is not timed as
    // part of a keystroke.
    model.visibleSetlists({});
    const QString typed = QStringLiteral("gig 12 at");
    int length = 0;
    for (auto _ : state) {
        // The length goes from 1 to 9 and then starts over, as 9 % 9 + 1 is 1. The empty query is
        // thus never timed.
        length = length % typed.size() + 1;
        benchmark::DoNotOptimize(model.visibleSetlists(typed.left(length)));
    }
}
BENCHMARK(BM_SetlistsTabFilterKeystroke)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The walk that builds a set's play context once its songs have loaded, over 200 entries.
void BM_BuildPlayContextAfterLoad(benchmark::State &state)
{
    std::vector<SetlistEntry> entries;
    std::map<QString, Song> loaded;
    for (int i = 0; i < kDetailEntries; ++i) {
        const QString id = QStringLiteral("song%1").arg(i);
        entries.push_back(i % 10 == 9 ? SetlistEntry::breakEntry(QStringLiteral("Set %1").arg(i / 10), i) : SetlistEntry({.songId = id, .order = i}));
        // Leaves every thirteenth id out of the map, beginning with song0, so the walk also meets
        // songs that are not loaded. Index 39 is a break as well as a multiple of 13, so no song
        // entry is affected there.
        if (i % 13 != 0)
            loaded.emplace(id, Song(Song::Fields{.id = id, .details = {.title = id, .chordproBody = QString(3000, QLatin1Char('x'))}}));
    }
    // Null stands for a song that is not loaded. The pointers lead into the map, which is not
    // changed after this point.
    const auto loadedSong = [&loaded](const QString &id) -> const Song * {
        const auto it = loaded.find(id);
        return it == loaded.end() ? nullptr : &it->second;
    };
    for (auto _ : state)
        benchmark::DoNotOptimize(buildSetlistPlayContext(entries, loadedSong, 101, {}));
}
BENCHMARK(BM_BuildPlayContextAfterLoad)->Unit(benchmark::kMicrosecond);

// The services of the screen need an implementation of this interface, but the benchmark only
// moves entries and opens no song.
struct NoOpeners final : SetlistSongOpeners {
    void openChartView(QWidget *, const Song &, const SetlistPlayContext &) override {}
    void openStage(QWidget *, const Song &, const SetlistPlayContext &) override {}
};

// Ctrl+Down on a detail page of 200 entries: the move, the renumbering, the list's relayout and a
// painted frame.
void BM_DetailCtrlDownOf200Entries(benchmark::State &state)
{
    // Locals are destroyed in reverse order, so each object here comes after those it is given:
    // the keyboard after the root and the key filter, the repositories after the database and the
    // identity.
    VirtualClock clock;
    AppKeyFilter keys;
    AppRoot root(clock);
    ShellKeyboard keyboard(root, keys);
    root.resize(1000, 800);
    root.show();
    (void)QTest::qWaitForWindowExposed(&root);
    std::unique_ptr<AppDatabase> database = AppDatabase::inMemory(clock);
    LocalIdentity identity;
    SqliteRepositories repositories(*database, clock, identity);
    SetlistReadRecorder reads(repositories.settings());
    MemoryPreferenceStore preferences;
    LibraryArtSizeController artSize(preferences, 0, true);
    FolderArtDiskCache disk(clock);
    ArtworkDownloads downloads(clock, Env::dev);
    ArtworkImages images(disk, downloads);
    GeneratedArtPixmaps generated;
    FakePrintService print;
    NoOpeners openers;
    std::vector<SetlistEntry> entries;
    for (int i = 0; i < kDetailEntries; ++i) {
        // Breaks are at 9, 19 and so on up to 199, and their names start at Set 2: index 9 gives 9
        // / 10 + 2 = 2, and index 199 gives 21.
        if (i % 10 == 9) {
            entries.push_back(SetlistEntry::breakEntry(QStringLiteral("Set %1").arg(i / 10 + 2), i));
            continue;
        }
        NewSong song{.bandId = QStringLiteral("band"),
                     .updatedBy = QStringLiteral("u"),
                     .details = {.title = QStringLiteral("Song %1").arg(i), .artist = QStringLiteral("Artist")}};
        song.details.songKey = QStringLiteral("G");
        song.details.tempo = 96;
        // The repository supplies the id, so the song has to be stored, and the result awaited,
        // before an entry can refer to it. This happens for 180 of the 200 entries.
        entries.push_back(SetlistEntry({.songId = awaitTask(repositories.songs().create(song)).id(), .order = i}));
    }
    const Setlist setlist(Setlist::Fields{.id = QStringLiteral("set"), .bandId = QStringLiteral("band"), .name = QStringLiteral("Long night"),
                                          .entries = entries});
    SetlistScreenServices services{repositories, identity, reads, nullptr, keys,
                                   ScreenShortcuts::Services{keyboard.registry(), root.pages(), keyboard.help(), &keyboard.menu()},
                                   root.pages(), root.messages(), keyboard.pendingUndo(), clock, artSize, nullptr,
                                   SongArtworkServices{images, generated}, nullptr, std::nullopt, print, openers, {}};
    auto *screen = new SetlistDetailScreen(services, setlist);
    root.pages().push(Route{QStringLiteral("detail"), RouteKind::page, screen});
    processPendingEvents();
    screen->list()->select(0);
    // Counts the moves from the entry at index 0. Steps 0 to 198 are the 199 moves that take it
    // down to index 199, steps 199 to 397 bring it back up, and then the direction changes again.
    int step = 0;
    for (auto _ : state) {
        // Walk down the list and back up, so each move is a real one.
        const int delta = (step++ / (kDetailEntries - 1)) % 2 == 0 ? +1 : -1;
        screen->moveHighlighted(delta);
        // Delivers what the move has posted before painting, so that the resulting work counts
        // towards this frame.
        processPendingEvents();
        root.repaint();
    }
    // The page goes before the keyboard it registered with; the save it starts as it closes ends.
    root.pages().remove(screen);
    // Deferred deletes are asked for by type because a plain processEvents() outside a running
    // event loop does not deliver them. The screen has to go while the services it was given still
    // exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The empty job serves as a barrier: it is queued behind the save, so once it has been awaited
    // the save is done.
    awaitTask(database->run([](DbSession &) {}));
    // Delivers anything the finished save has posted back before the locals are destroyed.
    processPendingEvents();
}
BENCHMARK(BM_DetailCtrlDownOf200Entries)->Unit(benchmark::kMillisecond);

} // namespace
