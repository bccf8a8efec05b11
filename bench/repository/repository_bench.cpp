/*
 * Times how soon a song repository's streams deliver over a seeded SQLite file, on first
 * subscribing and after a write. Each benchmark seeds its own library, subscribes with a callback
 * that only counts emissions, and runs the event loop until the count moves. The times are taken
 * by hand around that stretch, which keeps the seeding out. The application object in main comes
 * first because the event loop needs it.
 */
#include "common/clock.h"
#include "db/app_database.h"
#include "db/repositories/song_rows.h"
#include "db/repositories/sqlite_song_repository.h"
#include "support/event_loop.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimeZone>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

constexpr int kSongs = 10'000;
constexpr int kPending = 100;

// Takes the path by value, so the coroutine keeps its own copy after the calling lambda has
// returned.
Task<QString> fixedPath(QString path)
{
    co_return path;
}

// A library file with 10,000 songs of about 3 KB of chart each in one band, 100 of them pending.
struct SeededLibrary {
    // The order of these members matters: the database, declared last, is destroyed first, before
    // the folder that holds its file and the clock it was given.
    SystemClock clock;
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> database;

    SeededLibrary()
    {
        const QString path = dir.filePath(QStringLiteral("bench.sqlite"));
        database = std::make_unique<AppDatabase>([path] { return fixedPath(path); }, clock);
        awaitTask(database->transaction([](DbSession &session) {
            // The block has 59 characters, so 60 copies make 3,540, cut to 3,000.
            const QString chart = QStringLiteral("{title: Song}\n{key: G}\n[G]Some [C]words of a [D]verse line\n").repeated(60).left(3000);
            const QDateTime time = QDateTime::fromSecsSinceEpoch(1'700'000'000, QTimeZone::utc());
            for (int i = 0; i < kSongs; ++i) {
                song_rows::insertSong(session,
                                      Song({.id = QStringLiteral("song-%1").arg(i), .bandId = "band", .title = QStringLiteral("Song %1").arg(i),
                                            .artist = "Artist", .songKey = QString("G"), .tempo = 120, .tags = {"rock", "live"},
                                            .chordproBody = chart, .updatedAt = time.addSecs(i), .updatedBy = "local-user",
                                            .chartUpdatedAt = time}),
                                      i < kPending);
            }
        }));
    }
    ~SeededLibrary() { awaitTask(database->close()); }
};

// Runs the event loop until the stream emitted again.
void waitForEmission(const int &emissions, int before)
{
    // Sleeps until an event arrives rather than spinning. The count is a reference, so the
    // callback's increments are seen here.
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
        // Declared before the subscription, so it outlives the callback that refers to it.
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
    // The first list has to arrive before the loop, or it would pass for the answer to the first
    // write.
    waitForEmission(emissions, 0);
    bool pdf = false;
    for (auto _ : state) {
        // Read before the write, since the new list may already arrive while the write is awaited.
        const int before = emissions;
        const auto started = std::chrono::steady_clock::now();
        // Flips the flag each time, so every write changes the stored value.
        awaitTask(songs.setChartIsPdf("song-42", "local-user", pdf = !pdf));
        waitForEmission(emissions, before);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
}
BENCHMARK(BM_SongSummariesReemitAfterWrite)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
