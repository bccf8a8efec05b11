/*
 * Takes a folder of charts through both halves of a batch import. A scan turns the folder's files
 * into rows, each new, duplicate or unreadable, and a commit turns chosen rows into songs, charts
 * and pictures. The tests use a fake folder, real SQLite repositories and a temporary data
 * directory, so they can check the rows, the database and the files on disk. PDFs are not opened
 * during the scan, so their problems appear at commit, where a failing row must leave nothing
 * behind and must not stop the others.
 */
#include "import/batch_import.h"

#include "data/repository/first_value.h"
#include "data/repository/input_limits.h"
#include "data/sqlite/library_fixture.h"
#include "data/sqlite_repositories.h"
#include "fakes/fake_import_folder.h"
#include "import/pdf_import.h"
#include "import/poppler_pdf_reader.h"
#include "support/known_host_text.h"
#include "test_pdfs.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThreadPool>

namespace {

const QString band = QStringLiteral("band-1");
const QString author = QStringLiteral("uid-7");

// A small picture that really decodes. Tests also store it under names ending in .jpg or .webp,
// since pairing goes by the file name.
QByteArray png()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// A PDF with the lines one under the other at the left margin.
QByteArray textPdf(const QStringList &lines)
{
    TestPdfPage page;
    // Baselines are 14 points apart, at 100, 114, 128 and so on, so that the text extraction sees
    // separate lines.
    for (qsizetype i = 0; i < lines.size(); ++i)
        page.texts.append({72, 100 + 14 * double(i), lines[i]});
    return makeTestPdf({page});
}

// Records the progress calls in order. The callback keeps a pointer to this object, so the object
// must outlive the scan or commit it is handed to, and a second run adds to the same list.
struct Progress {
    std::vector<std::pair<int, int>> calls;
    BatchImportProgress callback()
    {
        return [this](int done, int total) { calls.emplace_back(done, total); };
    }
};

class BatchImport : public LibraryFixture {
protected:
    // The extractor does its work on this pool. Waiting here, before any member is destroyed,
    // keeps a running job from using an extractor or reader that is already gone.
    ~BatchImport() override { pool.waitForDone(); }

    BatchImportScanResult scan(std::function<bool()> isCancelled = [] { return false; })
    {
        return awaitTask(import.scanFolderForImport(band, folder, std::move(isCancelled), scanProgress.callback()));
    }

    BatchImportCommitResult commit(const QSet<int> &chosen, const std::vector<BatchImportRow> &rows)
    {
        // The chosen numbers are positions in rows, so the rows have to be the unchanged result of
        // the scan they were picked from.
        return awaitTask(import.commitBatchImport(band, chosen, commitProgress.callback(), rows, author));
    }

    // Scans the folder and commits every row that can be imported.
    BatchImportCommitResult importAll()
    {
        const BatchImportScanResult scanned = scan();
        QSet<int> all;
        // Unreadable rows are put in the set as well; the commit leaves them out by itself.
        for (int i = 0; i < int(scanned.rows.size()); ++i)
            all.insert(i);
        return commit(all, scanned.rows);
    }

    std::vector<Song> live(const QString &bandId = band)
    {
        auto watched = songs.watchAll(bandId);
        // The watch delivers the current songs as its first value, so one value is enough for a
        // snapshot.
        return awaitTask(firstValue(std::move(watched)));
    }

    std::optional<Song> liveTitled(const QString &title)
    {
        for (const Song &song : live())
            if (song.title() == title)
                return song;
        return std::nullopt;
    }

    Song create(const QString &bandId, const QString &title, const QString &artist)
    {
        return awaitTask(songs.create({.bandId = bandId, .updatedBy = author, .details = {.title = title, .artist = artist}}));
    }

    QString pdfFile(const QString &songId) const { return QDir(dataDir.path()).filePath(QStringLiteral("pdf_charts/%1.pdf").arg(songId)); }

    // The declaration order matters: the import refers to the repositories and the extractor, and
    // the extractor to the reader and the pool. Each must be declared after what it uses, so that
    // it is built later and destroyed earlier.
    QTemporaryDir dataDir;
    LocalIdentity identity;
    SqliteRepositories repositories{*database, clock, identity};
    SongRepository &songs = repositories.songs();
    PdfChartRepository &pdfCharts = repositories.pdfCharts();
    SongArtRepository &songArt = repositories.songArt();
    PopplerPdfReader reader;
    QThreadPool pool;
    PdfChartTextExtractor extractor{reader, clock, &pool};
    // The folder lookup is a coroutine lambda. Its captured path lives in the lambda object and
    // not in the coroutine, so the lambda has to exist for as long as a lookup is running.
    FolderBatchImport import{repositories, [path = dataDir.path()]() -> Task<QString> { co_return path; }, extractor, clock};
    std::shared_ptr<FakeImportFolder> folder = std::make_shared<FakeImportFolder>();
    Progress scanProgress;
    Progress commitProgress;
};

QStringList fileNames(const BatchImportScanResult &result)
{
    QStringList names;
    for (const BatchImportRow &row : result.rows)
        names.append(row.fileName());
    return names;
}

} // namespace

TEST_F(BatchImport, ScanTakesChartFilesInLowerCasedNameOrderWithoutReadingPdfs)
{
    // The files are added out of order and in mixed case. Comparing lower-cased names gives A.txt,
    // b.cho, c.PDF, whereas comparing the raw names would put c.PDF last only by chance.
    folder->add(QStringLiteral("b.cho"), "{title: Bee}\n[G]Buzz\n");
    folder->add(QStringLiteral("notes.docx"), "not a chart");
    const auto pdf = folder->add(QStringLiteral("c.PDF"), "%PDF-1.4");
    folder->add(QStringLiteral("A.txt"), "{title: Ay}\n[C]La\n");
    folder->add(QStringLiteral("cover.png"), png());

    const BatchImportScanResult result = scan();
    EXPECT_EQ(fileNames(result), (QStringList{QStringLiteral("A.txt"), QStringLiteral("b.cho"), QStringLiteral("c.PDF")}));
    EXPECT_TRUE(result.folderHadEntries);
    // The PDF row is built from the file name alone: title "c", and an empty chart body until the
    // commit reads the file.
    EXPECT_EQ(pdf->reads, 0);
    const BatchImportRow &pdfRow = result.rows[2];
    EXPECT_TRUE(pdfRow.isPdf());
    EXPECT_EQ(pdfRow.formatLabel(), QStringLiteral("PDF"));
    EXPECT_EQ(pdfRow.details().title, QStringLiteral("c"));
    EXPECT_EQ(pdfRow.details().chordproBody, QString());
    EXPECT_EQ(toString(pdfRow.kind()), QStringLiteral("BatchImportRowKind.newSong"));
    // The total counts the three charts, not the five files in the folder. The scan reports once
    // before the first file and once after each.
    EXPECT_EQ(scanProgress.calls, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
}

TEST_F(BatchImport, EmptyFolderAndFolderWithoutCharts)
{
    const BatchImportScanResult empty = scan();
    EXPECT_TRUE(empty.rows.empty());
    // Both scans return no rows; this flag tells an empty folder from one that has files but no
    // charts.
    EXPECT_FALSE(empty.folderHadEntries);

    folder->add(QStringLiteral("letter.docx"), "x");
    const BatchImportScanResult noCharts = scan();
    EXPECT_TRUE(noCharts.rows.empty());
    EXPECT_TRUE(noCharts.folderHadEntries);
}

TEST_F(BatchImport, PicturesPairByStemPreferringTheEarlierExtensionThenTheName)
{
    // Stems are compared without regard to case or surrounding spaces. Where several pictures fit,
    // the extension decides first: jpg comes before png, and jpeg before webp.
    folder->add(QStringLiteral("Song.txt"), "{title: Song}\n[G]x\n");
    folder->add(QStringLiteral("song.png"), png());
    folder->add(QStringLiteral("SONG.jpg"), png());
    folder->add(QStringLiteral("Intro.cho"), "{title: Intro}\n[G]x\n");
    folder->add(QStringLiteral("intro.webp"), png());
    folder->add(QStringLiteral("intro.jpeg"), png());
    folder->add(QStringLiteral("Lone.cho"), "{title: Lone}\n[G]x\n");
    folder->add(QStringLiteral("lone.jpg"), png());
    // Both pictures have the stem "lone" and the same extension, so the name decides. A leading
    // space sorts before any letter.
    folder->add(QStringLiteral(" Lone .jpg"), png());
    folder->add(QStringLiteral("Bare.cho"), "{title: Bare}\n[G]x\n");
    // The empty chart is unreadable and cannot be imported, so it takes no picture even though one
    // matches.
    folder->add(QStringLiteral("Empty.txt"), "");
    folder->add(QStringLiteral("empty.jpg"), png());

    QHash<QString, QString> pictures;
    // Rows are looked up by file name, and a dash stands for a chart without a picture.
    for (const BatchImportRow &row : scan().rows)
        pictures.insert(row.fileName(), row.artEntry() ? row.artEntry()->name() : QStringLiteral("-"));
    EXPECT_EQ(pictures.value(QStringLiteral("Song.txt")), QStringLiteral("SONG.jpg"));
    EXPECT_EQ(pictures.value(QStringLiteral("Intro.cho")), QStringLiteral("intro.jpeg"));
    EXPECT_EQ(pictures.value(QStringLiteral("Lone.cho")), QStringLiteral(" Lone .jpg"));
    EXPECT_EQ(pictures.value(QStringLiteral("Bare.cho")), QStringLiteral("-"));
    EXPECT_EQ(pictures.value(QStringLiteral("Empty.txt")), QStringLiteral("-"));
}

TEST_F(BatchImport, DuplicatesOfEarlierRowsAndOfTheBandsLibrary)
{
    create(band, QStringLiteral(" My Song "), QStringLiteral("Old Band"));
    // These two titles are equal once case is ignored, so both match the row titled DUP and one of
    // the artists must win.
    create(band, QStringLiteral("Dup"), QStringLiteral("First"));
    create(band, QStringLiteral("dup"), QStringLiteral("Second"));
    // A song of another band must not make a row a duplicate, as 4.cho shows with the same title.
    create(QStringLiteral("other-band"), QStringLiteral("Elsewhere"), QStringLiteral("Them"));
    settle();
    folder->add(QStringLiteral("1.cho"), "{title: my song}\n[G]x\n");
    folder->add(QStringLiteral("2.cho"), "{title: Fresh}\n[G]x\n");
    folder->add(QStringLiteral("3.cho"), "{title:  FRESH }\n[G]x\n");
    folder->add(QStringLiteral("4.cho"), "{title: Elsewhere}\n[G]x\n");
    folder->add(QStringLiteral("5.cho"), "{title: DUP}\n[G]x\n");
    folder->add(QStringLiteral("6.txt"), "");
    // The unreadable 6.txt would have the title "6" from its name. The next file really is called
    // "6" and must still count as new.
    folder->add(QStringLiteral("7.cho"), "{title: 6}\n[G]x\n");
    folder->add(QStringLiteral("Elsewhere.pdf"), "%PDF");

    struct Expected {
        BatchImportRowKind kind;
        std::optional<QString> libraryArtist;
    };
    // A duplicate with an artist matches a song in the library; one without matches an earlier row
    // of the same scan. 3.cho repeats 2.cho once spaces and case are ignored, and Elsewhere.pdf
    // repeats 4.cho.
    const std::vector<Expected> expected{
        {BatchImportRowKind::duplicate, QStringLiteral("Old Band")},
        {BatchImportRowKind::newSong, std::nullopt},
        {BatchImportRowKind::duplicate, std::nullopt},
        {BatchImportRowKind::newSong, std::nullopt},
        // Library songs later in the list name the artist ("Dup" sorts before "dup").
        {BatchImportRowKind::duplicate, QStringLiteral("Second")},
        // An unreadable row claims no title.
        {BatchImportRowKind::unreadable, std::nullopt},
        {BatchImportRowKind::newSong, std::nullopt},
        {BatchImportRowKind::duplicate, std::nullopt},
    };
    const BatchImportScanResult result = scan();
    ASSERT_EQ(result.rows.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(toString(result.rows[i].kind()), toString(expected[i].kind)) << result.rows[i].fileName().toStdString();
        EXPECT_EQ(result.rows[i].libraryArtist(), expected[i].libraryArtist) << result.rows[i].fileName().toStdString();
    }
}

TEST_F(BatchImport, UnreadableFilesSayWhy)
{
    struct Case {
        QString name;
        std::optional<QByteArray> bytes;
        QString reason;
        QString label = QStringLiteral("Plain text");
        QString title = QString(); // the stem when empty
        QString artist = QString();
    };
    // One character more than the 120 that a title may have.
    const QString tooLongTitle(121, u'T');
    // The label is empty for files turned away before their format was looked at, and filled in
    // for those that were parsed first. The data of bin.cho needs its length given, because
    // otherwise the text would end at the zero byte.
    const Case cases[] = {
        // Never read as text: recognised as nothing.
        {"broken.cho", std::nullopt, "Couldn't read this file", ""},
        {"huge.txt", QByteArray(FolderBatchImport::chartFileReadLimit + 1, 'a'), "\"huge.txt\" is too large to import.", ""},
        {"bin.cho", QByteArray("ab\0cd", 5), "Not a text file", ""},
        {"controls.txt", QByteArray("\x01\x02 tiny"), "Not a text file", ""},
        {"blank.txt", QByteArray(" \n\t\n"), "Empty file"},
        {"web.txt", QByteArray("  https://example.org/page?x=1 \n"), "Just a link, not a chart"},
        {"www.txt", QByteArray("WWW.example.org"), "Just a link, not a chart"},
        {"video.txt", withKnownHosts("https://www.{youtube}/watch?v=dQw4w9WgXcQ").toUtf8(), "Just a link, not a chart"},
        {"list.txt", withKnownHosts("https://www.{youtube}/playlist?list=PL1").toUtf8(), "Just a link, not a chart"},
        {"track.txt", QByteArray("spotify:track:4uLU6hMCjMI75M1A2tKUQC"), "Just a link, not a chart"},
        {"long.cho", "{title: Long}\n{artist: Band}\n" + QByteArray(10'001, 'a') + "\n",
         "Chart is too long. Limit is 10000 characters.", "ChordPro", "Long", "Band"},
        {"named.cho", "{title: " + tooLongTitle.toUtf8() + "}\n[G]x\n", "Title is too long. Limit is 120 characters.",
         "ChordPro", tooLongTitle},
    };
    for (const Case &c : cases) {
        folder->add(c.name, c.bytes);
        // A matching picture is added for each file, so that the missing picture checked below is
        // the import's decision and not an empty folder's.
        folder->add(c.name.section(u'.', 0, 0) + QStringLiteral(".png"), png());
    }

    const BatchImportScanResult result = scan();
    ASSERT_EQ(result.rows.size(), std::size(cases));
    for (const BatchImportRow &row : result.rows) {
        // Rows come back in name order and not in the order of the table, so each case is found by
        // its file name.
        const Case &c = *std::find_if(std::begin(cases), std::end(cases), [&](const Case &k) { return row.fileName() == k.name; });
        EXPECT_EQ(toString(row.kind()), toString(BatchImportRowKind::unreadable)) << c.name.toStdString();
        EXPECT_EQ(row.skipReason(), c.reason) << c.name.toStdString();
        EXPECT_EQ(row.formatLabel(), c.label) << c.name.toStdString();
        // A title read from the chart is kept even when the row is refused; without one, the
        // file's stem stands in, as "broken" for broken.cho.
        EXPECT_EQ(row.details().title, c.title.isEmpty() ? c.name.section(u'.', 0, 0) : c.title) << c.name.toStdString();
        EXPECT_EQ(row.details().artist, c.artist) << c.name.toStdString();
        EXPECT_EQ(row.details().chordproBody, QString()) << c.name.toStdString();
        EXPECT_FALSE(row.artEntry()) << c.name.toStdString();
        EXPECT_FALSE(row.libraryArtist()) << c.name.toStdString();
    }
    // Text charts are read with the cap; the scan never asks for more.
    EXPECT_EQ(std::static_pointer_cast<const FakeImportFolder::File>(result.rows.front().entry())->lastLimit,
              FolderBatchImport::chartFileReadLimit);
}

TEST_F(BatchImport, TitlesAndArtistsFromChartsAndFileNames)
{
    struct Case {
        QString name;
        QByteArray bytes;
        QString title;
        QString artist;
        QString label;
    };
    // A file name is split at its last " - ", so "A - B - C" gives the title "A - B" and the
    // artist "C". With nothing before the dash the name stays whole. In Controls.cho the tab
    // becomes a space and the other control characters vanish. Its text literal is broken before
    // the B because B is a hex digit and would be taken into the escape.
    const Case cases[] = {
        {"Night Drive - The Lanterns.pdf", "%PDF", "Night Drive", "The Lanterns", "PDF"},
        {"Intro -.pdf", "%PDF", "Intro", "", "PDF"},
        {" - Lead.pdf", "%PDF", " - Lead", "", "PDF"},
        {"A - B - C.pdf", "%PDF", "A - B", "C", "PDF"},
        {"Words.txt", "Just some words here\nand some more words\n", "Words", "", "Plain text"},
        // Each format's label, as the review shows what a file was recognised as.
        {"Set.onsong", "Title: Night Song\nArtist: The Band\nKey: G\n[G]la la\n", "Night Song", "The Band", "OnSong"},
        {"Sheet.txt", "Harbor Lights - Maya Quill\nG     C\nHello world\nAm    F\nGoodbye now\n", "Harbor Lights", "Maya Quill",
         "Ultimate Guitar"},
        {"Lyrics.txt", "[Verse 1]\nla la\n[Chorus]\nlo lo\n", "Lyrics", "", "Genius"},
        // A bracketed chord makes the title and artist chart content, dropped.
        {"Chorded.cho", "{title: [G]Hello}\n{artist: [Am]Them}\n[G]Hi\n", "Chorded", "", "ChordPro"},
        {"Live.cho", "{title: Song [Live]}\n{subtitle: The Band}\n[G]Hi\n", "Song [Live]", "The Band", "ChordPro"},
        // Two control characters in a chart long enough to stay text.
        {"Controls.cho", "{title: Tab\there}\n{artist: A\x01\x02" "B }\n[G]" + QByteArray(300, 'o') + "\n", "Tab here", "A B",
         "ChordPro"},
    };
    for (const Case &c : cases)
        folder->add(c.name, c.bytes);
    const BatchImportScanResult result = scan();
    ASSERT_EQ(result.rows.size(), std::size(cases));
    for (const BatchImportRow &row : result.rows) {
        const Case &c = *std::find_if(std::begin(cases), std::end(cases), [&](const Case &k) { return row.fileName() == k.name; });
        EXPECT_EQ(row.details().title, c.title) << c.name.toStdString();
        EXPECT_EQ(row.details().artist, c.artist) << c.name.toStdString();
        EXPECT_EQ(row.formatLabel(), c.label) << c.name.toStdString();
        EXPECT_EQ(toString(row.kind()), toString(BatchImportRowKind::newSong)) << c.name.toStdString();
    }
}

TEST_F(BatchImport, ATextRowCarriesTheChartDraft)
{
    // The three link directives are taken out of the chart and become the song's links, while
    // title, artist, key and tempo are copied and also stay in the chart text.
    folder->add(QStringLiteral("full.cho"),
                withKnownHosts("{title: Song}\n{artist: Band}\n{key: G}\n{tempo: 96}\n"
                               "{x_youtube: https://www.{youtube}/watch?v=dQw4w9WgXcQ}\n"
                               "{x_spotify: spotify:track:4uLU6hMCjMI75M1A2tKUQC}\n"
                               "{x_audio: https://example.org/take.mp3}\n[G]Hello\n")
                    .toUtf8());
    const BatchImportScanResult result = scan();
    ASSERT_EQ(result.rows.size(), 1u);
    const BatchImportRow &row = result.rows.front();
    EXPECT_FALSE(row.isPdf());
    EXPECT_EQ(row.details().songKey, QStringLiteral("G"));
    EXPECT_EQ(row.details().tempo, 96);
    EXPECT_EQ(row.details().chordproBody, QStringLiteral("{title: Song}\n{artist: Band}\n{key: G}\n{tempo: 96}\n[G]Hello\n"));
    // Links are stored in one form each: a watch page becomes the short address, and a Spotify
    // track code becomes a web address.
    EXPECT_EQ(row.details().youtubeUrl, withKnownHosts("https://{short}/dQw4w9WgXcQ"));
    EXPECT_EQ(row.details().spotifyUrl, withKnownHosts("https://{player}/track/4uLU6hMCjMI75M1A2tKUQC"));
    EXPECT_EQ(row.details().audioUrl, QStringLiteral("https://example.org/take.mp3"));
}

TEST_F(BatchImport, EveryDetailOfATextRowReachesItsSong)
{
    folder->add(QStringLiteral("full.cho"), withKnownHosts("{title: Song}\n{artist: Band}\n{key: G}\n{tempo: 96}\n"
                                                           "{x_youtube: https://www.{youtube}/watch?v=dQw4w9WgXcQ}\n"
                                                           "{x_spotify: spotify:track:4uLU6hMCjMI75M1A2tKUQC}\n"
                                                           "{x_audio: https://example.org/take.mp3}\n[G]Hello\n")
                                                .toUtf8());
    // The same chart as in the test above, but read back from the database, so a detail dropped
    // between the row and the stored song shows up here.
    EXPECT_EQ(importAll().imported, 1);
    const Song song = *liveTitled(QStringLiteral("Song"));
    EXPECT_EQ(song.artist(), QStringLiteral("Band"));
    EXPECT_EQ(song.songKey(), QStringLiteral("G"));
    EXPECT_EQ(song.tempo(), 96);
    EXPECT_EQ(song.chordproBody(), QStringLiteral("{title: Song}\n{artist: Band}\n{key: G}\n{tempo: 96}\n[G]Hello\n"));
    EXPECT_EQ(song.youtubeUrl(), withKnownHosts("https://{short}/dQw4w9WgXcQ"));
    EXPECT_EQ(song.spotifyUrl(), withKnownHosts("https://{player}/track/4uLU6hMCjMI75M1A2tKUQC"));
    EXPECT_EQ(song.audioUrl(), QStringLiteral("https://example.org/take.mp3"));
}

TEST_F(BatchImport, CancellingKeepsTheRowsMadeSoFar)
{
    for (const char *name : {"a.cho", "b.cho", "c.cho"})
        folder->add(QString::fromLatin1(name), "{title: " + QByteArray(name) + "}\n[G]x\n");
    int asked = 0;
    // The question is asked before each file. The first two answers let a.cho and b.cho through,
    // the third stops the scan before c.cho.
    const BatchImportScanResult result = scan([&] { return ++asked > 2; });
    EXPECT_EQ(fileNames(result), (QStringList{QStringLiteral("a.cho"), QStringLiteral("b.cho")}));
    // The total stays 3 after cancelling, so the last call does not look like a finished scan.
    EXPECT_EQ(scanProgress.calls, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}}));
}

TEST_F(BatchImport, AFolderThatCannotBeListedFailsTheScan)
{
    folder->listingError = QStringLiteral("permission denied");
    // The failure has to reach the caller. An empty result would look the same as a folder without
    // files.
    EXPECT_THROW(scan(), StateError);
}

TEST_F(BatchImport, CommitCreatesTheChosenRowsInOrder)
{
    create(band, QStringLiteral("Old"), QStringLiteral("Library"));
    settle();
    // The rows are Alpha 0, old 1, the empty file 2, Delta 3 and Echo 4.
    folder->add(QStringLiteral("a.cho"), withKnownHosts("{title: Alpha}\n{artist: A}\n{key: D}\n{tempo: 80}\n"
                                                        "{x_youtube: https://{short}/dQw4w9WgXcQ}\n[D]One\n").toUtf8());
    folder->add(QStringLiteral("b.cho"), "{title: old}\n[G]Again\n");
    folder->add(QStringLiteral("c.txt"), "");
    folder->add(QStringLiteral("d.cho"), "{title: Delta}\n[G]Four\n");
    folder->add(QStringLiteral("e.cho"), "{title: Echo}\n[G]Five\n");
    const BatchImportScanResult scanned = scan();
    ASSERT_EQ(scanned.rows[2].kind(), BatchImportRowKind::unreadable);

    // The duplicate is imported like a new song; out-of-range and unreadable indices are not.
    const BatchImportCommitResult result = commit({3, -1, 0, 1, 2, 5, 99}, scanned.rows);
    EXPECT_EQ(result.imported, 3);
    EXPECT_TRUE(result.failures.empty());
    // The total counts the rows that will really be attempted. Unlike the scan, the commit makes
    // no call before its first row.
    EXPECT_EQ(commitProgress.calls, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));

    QStringList titles;
    for (const Song &song : live())
        titles.append(song.title());
    // Both "Old" and "old" exist now, so importing a duplicate adds a song and leaves the
    // library's own one in place.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Alpha"), QStringLiteral("Delta"), QStringLiteral("Old"), QStringLiteral("old")}));
    const Song alpha = *liveTitled(QStringLiteral("Alpha"));
    EXPECT_EQ(alpha.artist(), QStringLiteral("A"));
    EXPECT_EQ(alpha.bandId(), band);
    EXPECT_EQ(alpha.updatedBy(), author);
    EXPECT_EQ(alpha.songKey(), QStringLiteral("D"));
    EXPECT_EQ(alpha.tempo(), 80);
    EXPECT_EQ(alpha.youtubeUrl(), withKnownHosts("https://{short}/dQw4w9WgXcQ"));
    EXPECT_EQ(alpha.chordproBody(), QStringLiteral("{title: Alpha}\n{artist: A}\n{key: D}\n{tempo: 80}\n[D]One\n"));
    EXPECT_FALSE(alpha.chartIsPdf());
}

TEST_F(BatchImport, PairedPicturesBecomeSongArtAndABadPictureIsSkippedSilently)
{
    folder->add(QStringLiteral("Good.cho"), "{title: Good}\n[G]x\n");
    folder->add(QStringLiteral("good.png"), png());
    folder->add(QStringLiteral("Garbled.cho"), "{title: Garbled}\n[G]x\n");
    // This picture can be read but not decoded; the one for Gone cannot even be read. Neither may
    // cost the song its import.
    folder->add(QStringLiteral("garbled.jpg"), "not an image");
    folder->add(QStringLiteral("Gone.cho"), "{title: Gone}\n[G]x\n");
    folder->add(QStringLiteral("gone.png"), std::nullopt);

    const BatchImportCommitResult result = importAll();
    EXPECT_EQ(result.imported, 3);
    EXPECT_TRUE(result.failures.empty());
    const auto art = [&](const QString &title) { return awaitTask(songArt.getForSong(liveTitled(title)->id())); };
    ASSERT_TRUE(art(QStringLiteral("Good")));
    // The stored art remembers the name of the picture in the folder, not a name made from the
    // song.
    EXPECT_EQ(art(QStringLiteral("Good"))->fileName(), QStringLiteral("good.png"));
    EXPECT_FALSE(art(QStringLiteral("Garbled")));
    EXPECT_FALSE(art(QStringLiteral("Gone")));
}

TEST_F(BatchImport, APdfWithATextLayerBecomesChartTextWithItsLinks)
{
    // The first line is a directive, the second holds chords and the third the words. C stands in
    // column 8, and "Driving " is eight characters long, so the chord lands right before
    // "through".
    folder->add(QStringLiteral("Night Drive - The Lanterns.pdf"),
                textPdf({QStringLiteral("{x_audio: https://example.org/take.mp3}"), QStringLiteral("G       C"),
                         QStringLiteral("Driving through the night")}));
    folder->add(QStringLiteral("Link Only.pdf"),
                textPdf({withKnownHosts("https://www.{youtube}/watch?v=dQw4w9WgXcQ")}));

    const BatchImportCommitResult result = importAll();
    EXPECT_EQ(result.imported, 2);
    EXPECT_TRUE(result.failures.empty());

    const Song chart = *liveTitled(QStringLiteral("Night Drive"));
    EXPECT_EQ(chart.artist(), QStringLiteral("The Lanterns"));
    // The audio line has left the text and become the song's link, just as it does for a text
    // chart.
    EXPECT_EQ(chart.chordproBody(), QStringLiteral("[G]Driving [C]through the night\n"));
    EXPECT_EQ(chart.audioUrl(), QStringLiteral("https://example.org/take.mp3"));
    EXPECT_FALSE(chart.chartIsPdf());

    // Text that reads as a link is kept whole in a tab block.
    const Song link = *liveTitled(QStringLiteral("Link Only"));
    EXPECT_EQ(link.chordproBody(),
              QStringLiteral("{start_of_tab}\n") + withKnownHosts("https://www.{youtube}/watch?v=dQw4w9WgXcQ")
                  + QStringLiteral("\n{end_of_tab}\n"));
    // The link is treated as chart text and not as the song's video. A plain text file with the
    // same content would have been unreadable in the scan, but a PDF is not read until its row is
    // already being committed.
    EXPECT_EQ(link.youtubeUrl(), std::nullopt);
}

TEST_F(BatchImport, APdfWithoutTextOrThatCannotBeOpenedIsKeptAsAPdfChart)
{
    // Each is the song's chart all the same; the chart view then says why it cannot show it.
    QList<UnopenableTestPdf> kept = unopenableTestPdfs();
    // A page that holds just a picture opens normally but yields no text, so it takes the same
    // path as the files that cannot be opened.
    kept.append({QStringLiteral("Scanned - Band"), makeTestPdf({{.pictureOnly = true}})});
    for (const UnopenableTestPdf &pdf : kept)
        folder->add(pdf.kind + QStringLiteral(".pdf"), pdf.bytes);

    const BatchImportCommitResult result = importAll();
    EXPECT_EQ(result.imported, kept.size());
    EXPECT_TRUE(result.failures.empty());
    for (const UnopenableTestPdf &pdf : kept) {
        // Titles come from the file names, so "Scanned - Band" has to be looked up as "Scanned".
        const QString title = pdf.kind.section(QStringLiteral(" - "), 0, 0);
        const std::optional<Song> song = liveTitled(title);
        ASSERT_TRUE(song) << title.toStdString();
        EXPECT_TRUE(song->chartIsPdf()) << title.toStdString();
        EXPECT_EQ(song->chordproBody(), QString()) << title.toStdString();
        const std::optional<PdfChartRef> ref = awaitTask(pdfCharts.getForSong(song->id()));
        ASSERT_TRUE(ref) << title.toStdString();
        EXPECT_EQ(ref->fileName(), pdf.kind + QStringLiteral(".pdf"));
        QFile file(pdfFile(song->id()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << title.toStdString();
        // The stored file must equal the source byte for byte, even where the reader could make
        // nothing of it.
        EXPECT_EQ(file.readAll(), pdf.bytes);
    }
    EXPECT_EQ(liveTitled(QStringLiteral("Scanned"))->artist(), QStringLiteral("Band"));
}

TEST_F(BatchImport, APdfChartThatCannotBeStoredLeavesNoSongBehind)
{
    // The PDF chart folder cannot be made: a file stands in its place.
    QFile blocker(QDir(dataDir.path()).filePath(QStringLiteral("pdf_charts")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    folder->add(QStringLiteral("Scanned.pdf"), makeTestPdf({{.pictureOnly = true}}));
    // The failing row has a picture too; without it, the check for leftover art would pass
    // whatever the import did.
    folder->add(QStringLiteral("scanned.png"), png());
    folder->add(QStringLiteral("Text.cho"), "{title: Text}\n[G]x\n");

    const BatchImportCommitResult result = importAll();
    EXPECT_EQ(result.imported, 1);
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures.front().title, QStringLiteral("Scanned"));
    // The failure carries the original exception, and throwing it again is the way to check its
    // type.
    EXPECT_THROW(std::rethrow_exception(result.failures.front().error), StateError);
    // A failed row counts as done, so progress still reaches 2 of 2 although one song was
    // imported.
    EXPECT_EQ(commitProgress.calls, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}}));

    // Neither live nor in the trash, and no art or PDF row for it.
    EXPECT_EQ(integer(QStringLiteral("SELECT COUNT(*) FROM songs WHERE title = 'Scanned'")), 0);
    EXPECT_EQ(integer(QStringLiteral("SELECT COUNT(*) FROM pdf_charts")), 0);
    EXPECT_EQ(integer(QStringLiteral("SELECT COUNT(*) FROM song_art")), 0);
    EXPECT_TRUE(liveTitled(QStringLiteral("Text")));
}

TEST_F(BatchImport, ARowLandsWholeOrNotAtAll)
{
    // The library takes the song but not its PDF chart's row, and from then on removes nothing:
    // as when the process dies between the two.
    awaitTask(database->run([](DbSession &session) {
        // The first trigger makes the chart's row fail after the song was inserted. The other two
        // block deleting or updating songs, so the import cannot tidy up afterwards or move the
        // song to the trash. What remains is to undo the whole row by rolling back. SQLite's ABORT
        // undoes the failing statement alone, so the rollback is up to the import.
        session.schema(QStringLiteral(
            "CREATE TRIGGER pdf_row_lost BEFORE INSERT ON pdf_charts BEGIN SELECT RAISE(ABORT, 'the process died'); END;"
            "CREATE TRIGGER songs_kept BEFORE DELETE ON songs BEGIN SELECT RAISE(ABORT, 'the process died'); END;"
            "CREATE TRIGGER songs_unchanged BEFORE UPDATE ON songs BEGIN SELECT RAISE(ABORT, 'the process died'); END;"));
    }));
    folder->add(QStringLiteral("Scanned.pdf"), makeTestPdf({{.pictureOnly = true}}));
    folder->add(QStringLiteral("scanned.png"), png());
    folder->add(QStringLiteral("Text.cho"), "{title: Text}\n[G]x\n");
    // This picture belongs to the row that succeeds, and shows that undoing one row does not take
    // another row's files along.
    folder->add(QStringLiteral("text.png"), png());

    const BatchImportCommitResult result = importAll();
    EXPECT_EQ(result.imported, 1);
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures.front().title, QStringLiteral("Scanned"));
    EXPECT_EQ(integer(QStringLiteral("SELECT COUNT(*) FROM songs WHERE title = 'Scanned'")), 0) << "no song without its chart";
    const Song text = *liveTitled(QStringLiteral("Text"));
    ASSERT_TRUE(awaitTask(songArt.getForSong(text.id())));
    // Only the landed song's picture stays; the failed row's files went with it.
    EXPECT_EQ(QDir(dataDir.filePath(QStringLiteral("pdf_charts"))).entryList(QDir::Files), QStringList());
    // The file is named after the song's id and ends in .jpg, although the source picture was a
    // PNG.
    EXPECT_EQ(QDir(dataDir.filePath(QStringLiteral("song_art"))).entryList(QDir::Files), QStringList{text.id() + QStringLiteral(".jpg")});
}

TEST_F(BatchImport, RowsLandTogetherSoTheSongListsHearOfThemOnce)
{
    Emissions<std::vector<SongSummary>> lists(songs.watchAllSummaries(band));
    settle();
    // The first delivery is the empty list that every watcher starts with. The count at the end
    // includes it.
    ASSERT_EQ(lists.count(), 1u);
    // A picture that takes a while to read: the row lands without waiting for the next ones.
    class SlowPicture final : public ImportFolderEntry {
    public:
        // Holds a reference to the fixture's clock, so the entry must not outlive the fixture.
        SlowPicture(VirtualClock &clock, QByteArray bytes) : m_clock(clock), m_bytes(std::move(bytes)) {}
        QString name() const override { return QStringLiteral("slow.png"); }
        Task<QByteArray> readBytes(qint64) const override
        {
            // Reading the picture moves the virtual time by a full landing interval. When the read
            // returns, the row is overdue and has to be written on its own.
            m_clock.advance(FolderBatchImport::landingInterval);
            co_return m_bytes;
        }

    private:
        VirtualClock &m_clock;
        QByteArray m_bytes;
    };
    folder->add(QStringLiteral("slow.cho"), "{title: Slow}\n[G]x\n");
    // The entry is put in the listing directly, because the folder's add() takes bytes and would
    // not use this class. Its name pairs it with slow.cho.
    folder->listing.entries.push_back(std::make_shared<SlowPicture>(clock, png()));
    // One row more than fits in a landing, so that a last, partly filled one is needed. The
    // numbers are padded with zeros to keep name order equal to number order, and "slow" sorts
    // before "song", so the slow row comes first.
    for (int i = 0; i < int(FolderBatchImport::rowsPerLanding) + 1; ++i)
        folder->add(QStringLiteral("song %1.cho").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("{title: Song %1}\n[G]x\n").arg(i).toUtf8());

    const BatchImportCommitResult result = importAll();
    settle();
    EXPECT_EQ(result.imported, int(FolderBatchImport::rowsPerLanding) + 2);
    // Progress is reported per row even though the rows are written in groups.
    EXPECT_EQ(commitProgress.calls.size(), FolderBatchImport::rowsPerLanding + 2);
    EXPECT_EQ(commitProgress.calls.back(), std::make_pair(result.imported, result.imported));
    // The slow row alone, then a full landing, then the last song.
    EXPECT_EQ(lists.count(), 4u);
    EXPECT_EQ(lists.last().size(), std::size_t(result.imported));
}

TEST_F(BatchImport, EachFailedRowFailsAlone)
{
    // This file can be listed but not read, which goes unnoticed until the commit because the scan
    // does not open PDFs.
    folder->add(QStringLiteral("Unread.pdf"), std::nullopt);
    // A title of 121 characters, taken from the file name. For a PDF the limit is applied at
    // commit, while a text chart with such a title is already unreadable in the scan.
    folder->add(QString(121, u'L') + QStringLiteral(".pdf"), textPdf({QStringLiteral("A chart line that is long enough")}));
    folder->add(QStringLiteral("Fine.cho"), "{title: Fine}\n[G]x\n");

    const BatchImportCommitResult result = importAll();
    EXPECT_EQ(result.imported, 1);
    ASSERT_EQ(result.failures.size(), 2u);
    // Failures follow the order of the rows, and "l" sorts before "unread", so the long title
    // comes first although it was added second.
    EXPECT_EQ(result.failures[0].title, QString(121, u'L'));
    EXPECT_THROW(std::rethrow_exception(result.failures[0].error), InputLimitException);
    EXPECT_EQ(result.failures[1].title, QStringLiteral("Unread"));
    EXPECT_THROW(std::rethrow_exception(result.failures[1].error), StateError);
    // Counting the whole table shows that neither failed row left a song in any state.
    EXPECT_EQ(integer(QStringLiteral("SELECT COUNT(*) FROM songs")), 1);
}
