/*
 * Exports a band's songs to a folder on disk and checks the files that appear there. The fixture
 * creates a band, adds songs through SQLite repositories, and attaches charts and pictures through
 * the file stores, which keep their files under one temporary directory while the export writes to
 * another. The stores and the export must be given the same data root, or attached files would not
 * be found.
 */
#include "screen_models/library/song_export.h"

#include "data/art/song_art_store.h"
#include "data/files/pdf_chart_store.h"
#include "data/repository/band_repository.h"
#include "data/repository/local_identity.h"
#include "data/repository/pdf_chart_repository.h"
#include "data/repository/song_art_repository.h"
#include "data/repository/song_repository.h"
#include "data/sqlite/library_fixture.h"
#include "data/sqlite_repositories.h"
#include "support/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

struct SongExportTest : LibraryFixture {
    void SetUp() override
    {
        bandId = awaitTask(repositories.bands().create(QStringLiteral("My Band"), QStringLiteral("LOCAL1"), QStringLiteral("u"))).id();
    }

    QString add(const QString &title, const QString &artist = {}, const QString &chart = QStringLiteral("[C]la"))
    {
        return awaitTask(repositories.songs().create(NewSong{.bandId = bandId,
                                                             .updatedBy = QStringLiteral("u"),
                                                             .details = {.title = title, .artist = artist, .chordproBody = chart}}))
            .id();
    }
    DirectoryProvider dataRoot() const
    {
        // The path is copied into the closure, and the coroutine reads it from there when it runs,
        // so the provider has to outlive the task it returns.
        return [root = data.path()]() -> Task<QString> { co_return root; };
    }
    void attachPdf(const QString &songId)
    {
        PdfChartStore store(repositories.pdfCharts(), dataRoot());
        awaitTask(store.attach(songId, QByteArray("%PDF-1.4 chart"), QStringLiteral("chart.pdf")));
    }
    void attachArt(const QString &songId, const QByteArray &bytes = QByteArray("jpeg bytes"))
    {
        SongArtStore store(repositories.songArt(), dataRoot());
        awaitTask(store.attach(songId, bytes, QStringLiteral("cover.jpg"), true));
    }
    SongExportResult exportAll()
    {
        settle();
        return awaitTask(exportAllSongs({repositories.songs(), repositories.pdfCharts(), repositories.songArt(), dataRoot()}, bandId,
                                        folder.path()));
    }
    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }
    QByteArray read(const QString &name) const
    {
        // A file that cannot be opened reads as empty, so a wrong name shows up as a failed
        // comparison of contents.
        QFile file(QDir(folder.path()).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    LocalIdentity identity;
    // Built from the identity above it and from the base fixture's database and clock. Members are
    // constructed in the order they are declared, so identity has to stay before this line.
    SqliteRepositories repositories{*database, clock, identity};
    QTemporaryDir data;
    QTemporaryDir folder;
    QString bandId;
};

} // namespace

TEST_F(SongExportTest, NamesAreUniquePerSongWhateverTheExtensionSoNoPictureIsOverwritten)
{
    add("Intro");
    add("Intro");
    // A title of spaces and an empty artist leave nothing to build a name from, which gives
    // "Untitled".
    add("  ", "");
    const QString chordPro = add("A");
    const QString pdf = add("a"); // the same name without regard to case
    attachPdf(pdf);
    attachArt(chordPro, "first picture");
    attachArt(pdf, "second picture");
    const QString both = add("Song", "Band");

    const SongExportResult result = exportAll();
    EXPECT_EQ(result.songs, 6);
    EXPECT_EQ(result.lostImages, 0);
    // Six songs give eight files: one chart each and two pictures. The number belongs to the song
    // and not to the file, so "a (2)" is used for both its PDF and its picture, although "a.pdf"
    // alone would not have clashed with "A.cho".
    EXPECT_EQ(files(), (QStringList{"A.cho", "A.jpg", "Intro (2).cho", "Intro.cho", "Song - Band.cho", "Untitled.cho", "a (2).jpg",
                                    "a (2).pdf"}));
    EXPECT_EQ(read("A.jpg"), "first picture");
    EXPECT_EQ(read("a (2).jpg"), "second picture");
    EXPECT_EQ(read("a (2).pdf"), "%PDF-1.4 chart");
    EXPECT_TRUE(read("Intro.cho").contains("[C]la"));
    static_cast<void>(both);
}

TEST_F(SongExportTest, AMissingPictureIsALostImageAndAMissingPdfFileExportsTheChartText)
{
    const QString pictured = add("Pictured");
    attachArt(pictured);
    const QString pdfGone = add("Paper");
    attachPdf(pdfGone);
    // Only the files are deleted, while the stored records still name them. The paths repeat the
    // layout of the stores, so a change of folder or file name there has to be made here as well.
    QFile::remove(QDir(data.path()).filePath("song_art/" + pictured + ".jpg"));
    QFile::remove(QDir(data.path()).filePath("pdf_charts/" + pdfGone + ".pdf"));

    const SongExportResult result = exportAll();
    EXPECT_EQ(result.songs, 2);
    // The missing PDF is not counted as a lost image, because that song still gets a chart file,
    // written from its text.
    EXPECT_EQ(result.lostImages, 1);
    EXPECT_EQ(files(), (QStringList{"Paper.cho", "Pictured.cho"}));
}

TEST_F(SongExportTest, AnEmptyBandExportsNothingAndAnUnwritableFolderFails)
{
    EXPECT_EQ(exportAll().songs, 0);
    add("Intro");
    settle();
    // Called directly because exportAll() writes to the existing folder. The song added above
    // matters too: the export needs something to write before it can fail on a folder that does
    // not exist.
    EXPECT_THROW(awaitTask(exportAllSongs({repositories.songs(), repositories.pdfCharts(), repositories.songArt(), dataRoot()}, bandId,
                                          folder.filePath("missing/deeper"))),
                 UserFacingException);
}

TEST_F(SongExportTest, AFileTheDiskCutsShortFailsTheExportAndKeepsTheOldFile)
{
    // Shorter than the 16 KiB that Qt's writers buffer, where only a flush learns of the cut.
    add("Intro", {}, QStringLiteral("[C]la la la\n").repeated(300));
    {
        // The inner block closes the file, so "old export" is on disk before the new export
        // starts.
        QFile old(QDir(folder.path()).filePath("Intro.cho"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old export");
    }
    settle();
    std::optional<QString> failure;
    {
        // The chart is 300 lines of 12 characters, 3600 bytes, well over this limit of 1000. The
        // limit ends with its block, before the checks below read the folder.
        FileSizeLimit limit(1000);
        try {
            exportAll();
        } catch (const UserFacingException &error) {
            // If nothing is thrown, failure stays empty and the comparison with the message fails,
            // so an export that wrongly succeeds is noticed.
            failure = error.userMessage();
        }
    }
    EXPECT_EQ(failure, QStringLiteral("Couldn't write \"Intro.cho\": File too large"));
    EXPECT_EQ(read("Intro.cho"), "old export");
    EXPECT_EQ(allFileNames(folder.path()), QStringList{"Intro.cho"}) << "nothing left beside it";
}
