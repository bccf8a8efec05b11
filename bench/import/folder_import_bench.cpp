/*
 * Times the import of a folder of charts: a scan that yields rows, then a commit of all those
 * rows. The chart folder is written once and shared, while each round gets its own data folder,
 * database and import. Opening and closing the database stay off the clock, so the two arguments
 * compare the cost of storing the songs in a file and in memory.
 */
#include "chart_folder.h"
#include "common/clock.h"
#include "data/db/app_database.h"
#include "data/sqlite_repositories.h"
#include "import/batch_import.h"
#include "import/io_import_folder.h"
#include "import/pdf_import.h"
#include "import/poppler_pdf_reader.h"
#include "support/event_loop.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kSongs = 1000;

// Takes the path by value, so the coroutine owns its copy and does not depend on the lambda that
// called it.
Task<QString> fixedPath(QString path)
{
    co_return path;
}

// Scanning a folder of 1,000 charts and committing every row song by song, into a library
// file (argument 0: each song a durable commit) or an in-memory library (argument 1).
void BM_ScanAndCommitFolder(benchmark::State &state)
{
    QTemporaryDir temp;
    const QString charts = temp.filePath(QStringLiteral("charts"));
    QDir().mkpath(charts);
    writeChartFolder(charts, kSongs);
    SystemClock clock;
    PopplerPdfReader reader;
    const PdfChartTextExtractor extractor(reader, clock);
    const LocalIdentity identity;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The counter gives data0, data1 and data2, so no round finds the songs of an earlier one.
        const QString data = temp.filePath(QStringLiteral("data%1").arg(run++));
        QDir().mkpath(data);
        std::unique_ptr<AppDatabase> database =
            state.range(0) == 1 ? AppDatabase::inMemory(clock)
                                : std::make_unique<AppDatabase>([path = data + QStringLiteral("/library.sqlite")] { return fixedPath(path); }, clock);
        // An empty piece of work gets the database opened now, before the clock resumes.
        awaitTask(database->run([](DbSession &) {}));
        SqliteRepositories repositories(*database, clock, identity);
        FolderBatchImport import(repositories, [data]() { return fixedPath(data); }, extractor, clock);
        state.ResumeTiming();

        const BatchImportScanResult scanned = awaitTask(import.scanFolderForImport(
            QStringLiteral("band"), std::make_shared<IoImportFolder>(charts), [] { return false; }, [](int, int) {}));
        // The commit takes the chosen rows by index; here that is each index from 0 to the last
        // scanned row.
        QSet<int> all;
        for (int i = 0; i < int(scanned.rows.size()); ++i)
            all.insert(i);
        const BatchImportCommitResult result = awaitTask(
            import.commitBatchImport(QStringLiteral("band"), all, [](int, int) {}, scanned.rows, QStringLiteral("local-user")));
        // A partial import would do less work and look faster, so it is reported as an error.
        if (result.imported != kSongs)
            state.SkipWithError("not every song was imported");

        state.PauseTiming();
        awaitTask(database->close());
        database.reset();
        state.ResumeTiming();
    }
    // Wall time per song.
    state.counters["per_song"] = benchmark::Counter(kSongs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// Real time also feeds the per_song counter, which is inverted to seconds per song: 3 rounds in 6
// s are 3,000 songs, or 2 ms each.
BENCHMARK(BM_ScanAndCommitFolder)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
