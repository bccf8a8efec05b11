/*
 * Exports a band's songs into a folder and checks, after a kill and a restart, what the export
 * left there. Preparation fills the library, the run writes from it into the folder, and the check
 * compares that folder file by file with the one left by a run that reached its end. The steps
 * share no object: each finds the library and the export folder again from the path in its
 * LibraryFolder.
 */
#include "crash_operations.h"

#include "data/art/song_art_store.h"
#include "data/files/pdf_chart_store.h"
#include "data/repository/local_identity.h"
#include "data/sqlite_repositories.h"
#include "screen_models/library/song_export.h"
#include "support/event_loop.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString kExportBand = QStringLiteral("b1");
constexpr int kExportedSongs = 6;

QString exportFolder(const LibraryFolder &folder)
{
    return QDir(folder.path).filePath(QStringLiteral("exported"));
}

// Each exported file's bytes, by name.
std::map<QString, QByteArray> exportedFiles(const LibraryFolder &folder)
{
    std::map<QString, QByteArray> files;
    const QDir dir(exportFolder(folder));
    // QDir::Files leaves out hidden names, so a partial file, whose name starts with a dot, is not
    // in this map; partialFilesIn looks for those. A folder that a kill kept from being made gives
    // an empty map.
    for (const QString &name : dir.entryList(QDir::Files)) {
        QFile file(dir.filePath(name));
        file.open(QIODevice::ReadOnly);
        files[name] = file.readAll();
    }
    return files;
}

class ExportAllSongs final : public CrashOperation {
public:
    QString name() const override { return QStringLiteral("export"); }

    // A band of songs, some with PDF charts and pictures.
    void prepare(const LibraryFolder &folder) override
    {
        VirtualClock clock;
        const std::unique_ptr<AppDatabase> database = folder.open(clock);
        LocalIdentity identity;
        SqliteRepositories repositories(*database, clock, identity);
        PdfChartStore charts(repositories.pdfCharts(), folder.directory());
        SongArtStore art(repositories.songArt(), folder.directory());
        awaitTask(repositories.bands().create(QStringLiteral("Band"), QStringLiteral("LOCAL1"), QStringLiteral("u1"), kExportBand));
        // Songs 2, 4 and 6 get a PDF chart and songs 3 and 6 a picture, so the export meets songs
        // with neither (1 and 5), with one of them, and with both (6).
        for (int number = 1; number <= kExportedSongs; ++number) {
            const Song song = awaitTask(
                repositories.songs().create({.bandId = kExportBand,
                                             .updatedBy = QStringLiteral("u1"),
                                             .details = {.title = QStringLiteral("Song %1").arg(number), .artist = QStringLiteral("A")}}));
            if (number % 2 == 0)
                awaitTask(charts.attach(song.id(), QByteArray("%PDF-1.4 chart ").append(QByteArray(2000, 'c')), QStringLiteral("c.pdf")));
            if (number % 3 == 0)
                awaitTask(art.attach(song.id(), QByteArray(900, 'j'), QStringLiteral("a.jpg"), true));
        }
        awaitTask(database->close());
    }

    void run(const LibraryFolder &folder) override
    {
        QDir().mkpath(exportFolder(folder)); // the folder the user chose
        VirtualClock clock;
        const std::unique_ptr<AppDatabase> database = folder.open(clock);
        LocalIdentity identity;
        SqliteRepositories repositories(*database, clock, identity);
        awaitTask(exportAllSongs({repositories.songs(), repositories.pdfCharts(), repositories.songArt(), folder.directory()}, kExportBand,
                                 exportFolder(folder)));
        awaitTask(database->close());
    }

    // The library as it was; every exported file whole, and no part of one left in the folder.
    void expectWholeOrNothing(const LibraryAt &before, const LibraryAt &after, const LibraryAt &now) override
    {
        EXPECT_TRUE(now.state == before.state) << "an export changed the library";
        const std::map<QString, QByteArray> whole = exportedFiles(after.folder);
        // A file that is missing from the killed run's folder is accepted, since wholeness is
        // judged file by file. A name that the full run did not write, or other bytes under the
        // same name, fails.
        for (const auto &[name, bytes] : exportedFiles(now.folder)) {
            const auto found = whole.find(name);
            EXPECT_TRUE(found != whole.end() && found->second == bytes) << "an exported file in part: " << name.toStdString();
        }
        EXPECT_EQ(partialFilesIn(exportFolder(now.folder)), QStringList()) << "a part of an exported file";
    }
};

} // namespace

std::unique_ptr<CrashOperation> exportOperation()
{
    return std::make_unique<ExportAllSongs>();
}
