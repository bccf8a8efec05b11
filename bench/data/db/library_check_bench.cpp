#include "data/db/app_database.h"
#include "data/db/readable_library.h"
#include "data/files/song_file_rows.h"
#include "seeded_library.h"
#include "support/event_loop.h"

#include <benchmark/benchmark.h>

namespace {

Task<QString> fixedPath(QString path)
{
    co_return path;
}

// The 10,000-song library with a PDF chart row for every song.
struct LibraryWithCharts : SeededLibrary {
    LibraryWithCharts()
    {
        awaitTask(database->run([](DbSession &session) {
            session.write({"pdf_charts"}, "INSERT INTO pdf_charts (song_id, file_name, byte_size, updated_at) "
                                          "SELECT id, 'chart.pdf', 250000, 1700000000 FROM songs");
        }));
    }
};

} // namespace

// The start-up's open of a 10,000-song library that needs no upgrade: worker, file, the check that
// its tables can be read, the stamps.
static void BM_OpenTenThousandSongLibrary(benchmark::State &state)
{
    LibraryWithCharts library;
    awaitTask(library.database->close());
    for (auto _ : state) {
        AppDatabase database([path = library.path()] { return fixedPath(path); }, library.clock);
        awaitTask(database.run([](DbSession &) {}));
        state.PauseTiming();
        awaitTask(database.close());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenTenThousandSongLibrary)->Unit(benchmark::kMillisecond);

// The check alone, on an open 10,000-song library: a few pages per table.
static void BM_ReadableLibraryCheck(benchmark::State &state)
{
    LibraryWithCharts library;
    for (auto _ : state)
        awaitTask(library.database->run([](DbSession &session) { requireReadableLibrary(session); }));
}
BENCHMARK(BM_ReadableLibraryCheck)->Unit(benchmark::kMicrosecond);

// What a check of every page would cost instead: SQLite's quick_check of the whole file.
static void BM_QuickCheckOfTheWholeLibrary(benchmark::State &state)
{
    LibraryWithCharts library;
    for (auto _ : state) {
        awaitTask(library.database->run(
            [](DbSession &session) { benchmark::DoNotOptimize(session.queryValue(QStringLiteral("PRAGMA quick_check"))); }));
    }
}
BENCHMARK(BM_QuickCheckOfTheWholeLibrary)->Unit(benchmark::kMillisecond);

// The start-up sweep's keep list of 10,000 PDF chart rows: the table's integrity check, then its rows.
static void BM_SweepKeepList(benchmark::State &state)
{
    LibraryWithCharts library;
    for (auto _ : state) {
        const QSet<QString> ids =
            awaitTask(library.database->run([](DbSession &session) { return songFileRows::songIdsToKeep(session, tables::pdfCharts()); }));
        benchmark::DoNotOptimize(ids.size());
    }
}
BENCHMARK(BM_SweepKeepList)->Unit(benchmark::kMillisecond);
