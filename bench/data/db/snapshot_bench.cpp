/*
 * Builds a library on disk, then times a full backup of it and a restore from such a backup. Each
 * benchmark makes its own BenchLibrary, whose constructor fills the database and writes the chart
 * files before the clock starts. The restore needs a backup to read, so it makes one ahead of the
 * timed loop and uses that same file in each round. Both report their throughput from the size of
 * the backup file.
 */
#include "common/clock.h"
#include "data/db/app_database.h"
#include "data/snapshot/library_snapshot_service.h"
#include "support/event_loop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int songCount = 10'000;
constexpr int pdfCount = 2'000;
constexpr qint64 pdfBytes = 100 * 1024; // 2,000 x 100 KiB = 200 MB of charts

// A library of 10,000 songs with 200 MB of PDF charts, made in a temporary folder.
struct BenchLibrary {
    // Members are built in this order and destroyed in reverse: the paths need the folder's name,
    // the service needs the database, and the folder is deleted last.
    QTemporaryDir temp;
    QString dataDir = QDir(temp.path()).filePath(QStringLiteral("data"));
    QString libraryPath = QDir(dataDir).filePath(QStringLiteral("stagequire.sqlite"));
    SystemClock clock;
    std::unique_ptr<AppDatabase> database;
    std::unique_ptr<LibrarySnapshotService> service;

    BenchLibrary()
    {
        QDir().mkpath(QDir(dataDir).filePath(QStringLiteral("pdf_charts")));
        const QString path = libraryPath;
        database = std::make_unique<AppDatabase>([path]() -> Task<QString> { co_return path; }, clock);
        const QString dir = dataDir;
        service = std::make_unique<LibrarySnapshotService>(
            *database, clock, [dir]() -> Task<QString> { co_return dir; }, [path]() -> Task<QString> { co_return path; });
        // One transaction holds all 12,000 inserts (10,000 songs and 2,000 chart rows), so that
        // filling the library does not pay for a commit per row.
        awaitTask(database->transaction([](DbSession &session) {
            const QString body = QStringLiteral("{title: Song}\n[C]Words and [G]more words over the chords\n").repeated(30);
            for (int i = 0; i < songCount; ++i) {
                const QString id = QStringLiteral("song-%1").arg(i);
                session.write({QStringLiteral("songs")},
                              QStringLiteral("INSERT INTO songs (id, band_id, title, artist, chordpro_body, updated_at, updated_by) "
                                             "VALUES (?, 'band', ?, 'Artist', ?, 1, 'u')"),
                              {id, QStringLiteral("Song %1").arg(i), body});
                if (i < pdfCount)
                    session.write({QStringLiteral("pdf_charts")},
                                  QStringLiteral("INSERT INTO pdf_charts (song_id, file_name, byte_size, updated_at) VALUES (?, 'c.pdf', ?, 1)"),
                                  {id, pdfBytes});
            }
        }));
        QByteArray pdf(int(pdfBytes), '\0');
        for (int i = 0; i < pdfCount; ++i) {
            // Sets every 64th byte, 1,600 per file; song 1 gets 95 at position 64 (31 + 64). Each
            // file overwrites the same positions, so one buffer serves them all.
            for (int j = 0; j < pdf.size(); j += 64)
                pdf[j] = char((i * 31 + j) & 0xFF); // not all alike
            QFile file(QDir(dataDir).filePath(QStringLiteral("pdf_charts/song-%1.pdf").arg(i)));
            file.open(QIODevice::WriteOnly);
            file.write(pdf);
        }
    }

    // The close is awaited here, while the service, the database object and the folder still
    // exist.
    ~BenchLibrary() { awaitTask(database->close()); }

    QString backupPath() const { return QDir(temp.path()).filePath(QStringLiteral("backup.sqlite")); }
};

void reportRate(benchmark::State &state, const QString &file)
{
    const double megabytes = double(QFileInfo(file).size()) / 1e6;
    state.counters["MB"] = megabytes;
    // A rate counter is divided by the time of all rounds together, hence the factor: 3 rounds of
    // 220 MB in 6 s give 110 MB/s.
    state.counters["MB/s"] = benchmark::Counter(megabytes * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FullBackup(benchmark::State &state)
{
    BenchLibrary library;
    for (auto _ : state)
        awaitTask(library.service->backupTo(library.backupPath()));
    reportRate(state, library.backupPath());
}
BENCHMARK(BM_FullBackup)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The restore writes its full safety copy first, then replaces every table and file.
void BM_RestoreWithSafetyCopy(benchmark::State &state)
{
    BenchLibrary library;
    awaitTask(library.service->backupTo(library.backupPath()));
    for (auto _ : state) {
        const LibraryRestoreResult result = awaitTask(library.service->restoreFrom(library.backupPath()));
        // Deleting the safety copy is not part of a restore, but without it the temporary folder
        // would gain a full copy each round.
        state.PauseTiming();
        QFile::remove(result.safetyCopyPath);
        state.ResumeTiming();
    }
    reportRate(state, library.backupPath());
}
BENCHMARK(BM_RestoreWithSafetyCopy)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
