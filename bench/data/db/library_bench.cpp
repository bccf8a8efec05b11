/*
 * Times a song library on a real SQLite file in a temporary directory: creating it, filling it,
 * listing it and hearing of a change through a watched query. Work is handed to AppDatabase as
 * functions over a DbSession, and awaitTask waits for each result. The benchmarks that list songs
 * share insertSongs for their rows and songList as the query, and every benchmark closes its
 * database before the directory goes.
 */
#include "common/clock.h"
#include "data/db/app_database.h"
#include "data/sqlite/song_rows.h"
#include "records/song_summary.h"
#include "support/event_loop.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

// Takes the path by value so that the coroutine holds its own copy for as long as it lives.
Task<QString> fixedPath(QString path)
{
    co_return path;
}

// The lambda copies the path because callers pass a temporary, which is gone once this function
// returns.
std::unique_ptr<AppDatabase> databaseAt(const QString &path, const Clock &clock)
{
    return std::make_unique<AppDatabase>([path] { return fixedPath(path); }, clock);
}

// Ids run from offset to offset + count - 1, so repeated calls on one file need offsets at least
// count apart; titles start again at Song 0.
void insertSongs(DbSession &session, int count, int offset = 0)
{
    // 54 characters repeated 20 times give 1,080 per chart.
    const QString body = QStringLiteral("{title: Song}\n{key: G}\n[G]Some [C]words of a [D]verse\n").repeated(20);
    for (int i = 0; i < count; ++i) {
        // The table named here is the one the watched list is registered on.
        session.write({"songs"},
                      "INSERT INTO songs (id, band_id, title, artist, song_key, tempo, tags_json, chordpro_body, "
                      "updated_at, updated_by, pending_sync) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)",
                      {QString::number(offset + i), "band", QStringLiteral("Song %1").arg(i), "Artist", "G", 120,
                       R"(["rock","live"])", body, qint64(1'700'000'000), "local-user"});
    }
}

// The library's own list of song summaries: the chart is not read.
std::vector<SongSummary> songList(DbSession &session)
{
    return song_rows::summariesFromQuery(
        session, QStringLiteral("SELECT %1 FROM songs WHERE band_id = ? AND deleted = 0 ORDER BY title").arg(song_rows::summaryColumns()),
        {"band"});
}

} // namespace

// A new library file: worker start, file creation, schema, stamps.
static void BM_CreateNewLibrary(benchmark::State &state)
{
    SystemClock clock;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto database = databaseAt(dir.filePath(QStringLiteral("lib%1.sqlite").arg(n++)), clock);
        state.ResumeTiming();
        // The empty function makes the timed part last until the database is open and ready to run
        // work.
        awaitTask(database->run([](DbSession &) {}));
        state.PauseTiming();
        awaitTask(database->close());
        database.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateNewLibrary)->Unit(benchmark::kMillisecond);

// 10,000 songs with a chart of about 1 KB each, in one transaction on a library file.
static void BM_InsertSongsInOneTransaction(benchmark::State &state)
{
    SystemClock clock;
    QTemporaryDir dir;
    auto database = databaseAt(dir.filePath(QStringLiteral("insert.sqlite")), clock);
    // Opens the file before the loop, so that its creation is not timed with the first insert.
    awaitTask(database->run([](DbSession &) {}));
    int offset = 0;
    for (auto _ : state) {
        // A copy for the lambda to capture: the first pass writes ids 0 to 9999, the second 10000
        // to 19999, so no id repeats while the table keeps growing.
        const int start = offset;
        awaitTask(database->transaction([start](DbSession &session) { insertSongs(session, 10'000, start); }));
        offset += 10'000;
    }
    state.SetItemsProcessed(state.iterations() * 10'000);
    awaitTask(database->close());
}
BENCHMARK(BM_InsertSongsInOneTransaction)->Unit(benchmark::kMillisecond);

// From issuing a one-song update to the re-emitted list of 10,000 songs (chart text not read).
static void BM_WatchedSongListReemit(benchmark::State &state)
{
    SystemClock clock;
    QTemporaryDir dir;
    auto database = databaseAt(dir.filePath(QStringLiteral("watch.sqlite")), clock);
    awaitTask(database->transaction([](DbSession &session) { insertSongs(session, 10'000); }));
    auto watched = database->watch({"songs"}, songList);
    int emissions = 0;
    std::size_t rows = 0;
    Subscription subscription = watched->subscribe([&](const std::vector<SongSummary> &list) {
        ++emissions;
        rows = list.size();
    });
    // The initial list has to arrive first, or it would be taken for the answer to the first
    // update.
    while (emissions == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    qint64 tempo = 0;
    double sinceCommit = 0;
    for (auto _ : state) {
        // Read before the update, since the new list may arrive while awaitTask is still waiting;
        // a count read afterwards would already include it and the loop below would wait for
        // another.
        const int before = emissions;
        const auto started = std::chrono::steady_clock::now();
        // The tempo goes up on each pass, so every update changes the stored value.
        awaitTask(database->run([t = ++tempo](DbSession &session) {
            session.write({"songs"}, "UPDATE songs SET tempo = ? WHERE id = '42'", {t});
        }));
        const auto committed = std::chrono::steady_clock::now();
        while (emissions == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const auto emitted = std::chrono::steady_clock::now();
        // Manual time is given in seconds, so 0.012 is reported as 12 ms.
        state.SetIterationTime(std::chrono::duration<double>(emitted - started).count());
        sinceCommit += std::chrono::duration<double, std::milli>(emitted - committed).count();
    }
    state.counters["rows"] = double(rows);
    // The part after the write's commit (and its sync to disk) returned.
    state.counters["ms_after_commit"] = sinceCommit / double(state.iterations());
    // The callback refers to emissions and rows on this stack, so it is detached before the
    // database closes and they go out of scope.
    subscription.release();
    awaitTask(database->close());
}
BENCHMARK(BM_WatchedSongListReemit)->UseManualTime()->Unit(benchmark::kMillisecond);

// The song list query alone, result copied back to the calling thread.
static void BM_SongListQuery(benchmark::State &state)
{
    SystemClock clock;
    QTemporaryDir dir;
    auto database = databaseAt(dir.filePath(QStringLiteral("list.sqlite")), clock);
    // Filling the library stays outside the timed loop.
    awaitTask(database->transaction([](DbSession &session) { insertSongs(session, 10'000); }));
    for (auto _ : state)
        benchmark::DoNotOptimize(awaitTask(database->run(songList)).size());
    awaitTask(database->close());
}
BENCHMARK(BM_SongListQuery)->Unit(benchmark::kMillisecond);
