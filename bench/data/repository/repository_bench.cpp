#include "data/sqlite/sqlite_song_repository.h"
#include "seeded_library.h"
#include "support/event_loop.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

// Runs the event loop until the stream emitted again.
void waitForEmission(const int &emissions, int before)
{
    while (emissions == before)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace

// From subscribing to watchAll to its first list (whole songs, charts included).
static void BM_SongWatchAllFirstEmission(benchmark::State &state)
{
    SeededLibrary library;
    SqliteSongRepository songs(*library.database, library.clock, [] { return std::optional<QString>(); });
    for (auto _ : state) {
        int emissions = 0;
        const auto started = std::chrono::steady_clock::now();
        auto stream = songs.watchAll("band");
        Subscription subscription = stream->subscribe([&](const std::vector<Song> &) { ++emissions; });
        waitForEmission(emissions, 0);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
}
BENCHMARK(BM_SongWatchAllFirstEmission)->UseManualTime()->Unit(benchmark::kMillisecond);

// From a one-song write through the repository to the re-emitted summaries of 10,000 songs.
static void BM_SongSummariesReemitAfterWrite(benchmark::State &state)
{
    SeededLibrary library;
    SqliteSongRepository songs(*library.database, library.clock, [] { return std::optional<QString>(); });
    int emissions = 0;
    auto stream = songs.watchAllSummaries("band");
    Subscription subscription = stream->subscribe([&](const std::vector<SongSummary> &) { ++emissions; });
    waitForEmission(emissions, 0);
    bool pdf = false;
    double sinceCommit = 0;
    for (auto _ : state) {
        const int before = emissions;
        const auto started = std::chrono::steady_clock::now();
        awaitTask(songs.setChartIsPdf("song-42", "local-user", pdf = !pdf));
        const auto committed = std::chrono::steady_clock::now();
        waitForEmission(emissions, before);
        const auto emitted = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(emitted - started).count());
        sinceCommit += std::chrono::duration<double, std::milli>(emitted - committed).count();
    }
    // The part after the write's commit (and its sync to disk) returned.
    state.counters["ms_after_commit"] = sinceCommit / double(state.iterations());
}
BENCHMARK(BM_SongSummariesReemitAfterWrite)->UseManualTime()->Unit(benchmark::kMillisecond);
