/*
 * Imports a folder of PDFs, ChordPro charts and pictures in two stages, a scan that yields rows
 * and a commit that takes them, and checks that a kill leaves each song complete or absent.
 * Preparation makes the band and the source files, and the run reads both. The check opens the
 * libraries of the full run and of the killed one, turns each song into a line of text and
 * compares the lines.
 */
#include "crash_operations.h"

#include "data/repository/local_identity.h"
#include "data/sqlite_repositories.h"
#include "import/batch_import.h"
#include "import/io_import_folder.h"
#include "import/pdf_import.h"
#include "import/poppler_pdf_reader.h"
#include "support/event_loop.h"
#include "test_pdfs.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

const QString kImportBand = QStringLiteral("b1");

QString importFolder(const LibraryFolder &folder)
{
    return QDir(folder.path).filePath(QStringLiteral("import"));
}

// Returns void because ASSERT_TRUE leaves the function with a plain return. A failed open ends
// this helper and marks the test as failed, while the caller goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray picture(Qt::GlobalColor colour)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// Each imported song with its chart, PDF chart and picture, by title.
QStringList importedSongs(const LibraryFolder &folder)
{
    VirtualClock clock;
    const std::unique_ptr<AppDatabase> database = folder.open(clock);
    QStringList lines;
    // The left joins keep a song that has no PDF or picture row, and COALESCE gives the gap a text
    // of its own. A song that lost its picture then reads differently from the same song in the
    // full run.
    awaitTask(database->run([&lines](DbSession &session) {
        session.query(QStringLiteral("SELECT s.title, s.chart_is_pdf, s.chordpro_body, COALESCE(p.file_name, 'no PDF'), "
                                     "COALESCE(a.file_name, 'no picture') FROM songs s LEFT JOIN pdf_charts p ON p.song_id = s.id "
                                     "LEFT JOIN song_art a ON a.song_id = s.id WHERE s.band_id = ? AND s.deleted = 0 ORDER BY s.title"),
                      {kImportBand}, [&](const SqlRow &row) {
                          // simplified() folds the line breaks of the chart body, so one song
                          // stays one line. The last three values go in through a single arg call,
                          // which does not search inserted text for markers: a "%4" in a chart
                          // body stays as it is.
                          lines << QStringLiteral("%1 | pdf %2 | %3 | %4 | %5")
                                       .arg(row.text(0))
                                       .arg(row.integer(1))
                                       .arg(row.text(2).simplified(), row.text(3), row.text(4));
                      });
    }));
    awaitTask(database->close());
    return lines;
}

class FolderImport final : public CrashOperation {
public:
    QString name() const override { return QStringLiteral("folder import"); }

    // A band, and a folder of scanned PDFs (without a text layer: they stay PDF charts) and
    // ChordPro charts, some with a picture of the same name.
    void prepare(const LibraryFolder &folder) override
    {
        VirtualClock clock;
        const std::unique_ptr<AppDatabase> database = folder.open(clock);
        LocalIdentity identity;
        SqliteRepositories repositories(*database, clock, identity);
        awaitTask(repositories.bands().create(QStringLiteral("Band"), QStringLiteral("LOCAL1"), QStringLiteral("u1"), kImportBand));
        awaitTask(database->close());

        const QDir files(importFolder(folder));
        QDir().mkpath(files.path());
        const QByteArray scanned = makeTestPdf({{.pictureOnly = true}});
        for (int number = 1; number <= 4; ++number)
            writeFile(files.filePath(QStringLiteral("Scan %1.pdf").arg(number)), scanned);
        for (int number = 1; number <= 3; ++number)
            writeFile(files.filePath(QStringLiteral("Chart %1.cho").arg(number)),
                      QStringLiteral("{title: Chart %1}\n[C]La la [G]la\n").arg(number).toUtf8());
        // One PDF and one ChordPro chart get a picture and the other five files have none, so the
        // import meets both cases for each kind.
        writeFile(files.filePath(QStringLiteral("Scan 2.png")), picture(Qt::darkCyan));
        writeFile(files.filePath(QStringLiteral("Chart 1.png")), picture(Qt::darkRed));
    }

    void run(const LibraryFolder &folder) override
    {
        VirtualClock clock;
        const std::unique_ptr<AppDatabase> database = folder.open(clock);
        LocalIdentity identity;
        SqliteRepositories repositories(*database, clock, identity);
        PopplerPdfReader reader;
        // The extractor is given the pool's address, so the pool is declared first and outlives
        // it.
        QThreadPool pool;
        PdfChartTextExtractor extractor(reader, clock, &pool);
        FolderBatchImport import(repositories, folder.directory(), extractor, clock);
        const auto source = std::make_shared<IoImportFolder>(importFolder(folder));
        const BatchImportScanResult scanned = awaitTask(import.scanFolderForImport(kImportBand, source, [] { return false; }, [](int, int) {}));
        QSet<int> all;
        for (int i = 0; i < int(scanned.rows.size()); ++i)
            all.insert(i);
        awaitTask(import.commitBatchImport(kImportBand, all, [](int, int) {}, scanned.rows, QStringLiteral("u1")));
        // Waits for the pool's threads to end their work before the database closes.
        pool.waitForDone();
        awaitTask(database->close());
    }

    // Every imported file became a song with its chart, PDF chart and picture, or no song.
    void expectWholeOrNothing(const LibraryAt &, const LibraryAt &after, const LibraryAt &now) override
    {
        const QStringList whole = importedSongs(after.folder);
        const QStringList songs = importedSongs(now.folder);
        // Missing songs pass, since the kill may have come before they were committed. A song that
        // is there must equal a line of the full run.
        for (const QString &song : songs)
            EXPECT_TRUE(whole.contains(song)) << "a song imported in part: " << song.toStdString();
        // A file imported twice can give the same line twice, which the check above lets through.
        // The set drops repeats: three lines with one repeat give 2 against 3.
        EXPECT_EQ(QSet<QString>(songs.begin(), songs.end()).size(), songs.size()) << "a file imported twice";
    }
};

} // namespace

std::unique_ptr<CrashOperation> folderImportOperation()
{
    return std::make_unique<FolderImport>();
}
