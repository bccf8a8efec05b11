#include "data/sqlite/song_rows.h"
#include "data/sync/sqlite_song_sync_store.h"
#include "records/sync_field_maps.h"
#include "seeded_library.h"
#include "support/event_loop.h"

#include <benchmark/benchmark.h>

#include <chrono>

// The band's pending songs as the sync engine reads them (rows, records, field maps and
// sync bases), with 100 and with all 10,000 songs pending; every row has a base as large
// as a synced song's.
static void BM_SongDirtyRows(benchmark::State &state)
{
    SeededLibrary library(static_cast<int>(state.range(0)));
    awaitTask(library.database->run([](DbSession &session) {
        const std::optional<Song> song = song_rows::songById(session, QStringLiteral("song-0"));
        session.write({QStringLiteral("songs")}, QStringLiteral("UPDATE songs SET sync_base_json = ?"), {compactJson(songToFields(*song))});
    }));
    SqliteSongSyncStore store(*library.database, library.clock, [] { return std::optional<QString>(); });
    // The first read also takes its memory fresh from the system (the application keeps what it
    // frees, so later sweeps reuse it): reported on its own, the timed reads are the later ones.
    const auto started = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(awaitTask(store.dirtyRows("band")).rows.data());
    state.counters["first_read_ms"] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    for (auto _ : state) {
        const std::vector<SongSyncState> rows = awaitTask(store.dirtyRows("band")).rows;
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_SongDirtyRows)->ArgName("pending")->Arg(100)->Arg(SeededLibrary::kSongs)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(20);
