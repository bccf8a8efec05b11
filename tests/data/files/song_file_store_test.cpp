/*
 * Puts the PDF chart store through its work against a real temporary folder and an in-memory
 * database. The store writes files below the folder that its coroutine yields and records them as
 * rows through the repository, so the tests compare the files on disk, the rows, and what the
 * store answers. Tasks are run to their end with awaitTask; the watching test also has to drain
 * notifications. Row stamps come from the virtual clock, but the sweep compares file modification
 * times and therefore uses the system's time.
 */
#include "common/errors.h"
#include "data/db/app_database.h"
#include "data/files/pdf_chart_store.h"
#include "data/files/sqlite_pdf_chart_repository.h"
#include "fakes/virtual_clock.h"
#include "support/event_loop.h"
#include "support/file_size_limit.h"
#include "support/qt_printers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct PdfCharts : ::testing::Test {
    QTemporaryDir temp;
    QString root = temp.path();
    VirtualClock clock{1'700'000'000'000};
    std::unique_ptr<AppDatabase> database = AppDatabase::inMemory(clock);
    SqlitePdfChartRepository repository{*database, clock};
    // Members are built in this order and destroyed in reverse, so the store goes before the
    // repository and the database beneath it. The captured path lives in the lambda object and not
    // in the coroutine frame, so the lambda has to outlive its tasks.
    PdfChartStore store{repository, [root = root]() -> Task<QString> { co_return root; }};

    QString file(const QString &name) const { return QDir(root).filePath(QStringLiteral("pdf_charts/") + name); }

    // A failed assertion here ends only this helper, and the calling test goes on. The bytes reach
    // the disk at the latest when out is destroyed on return.
    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(file(name)).absolutePath());
        QFile out(file(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    void exec(const QString &sql)
    {
        awaitTask(database->run([sql](DbSession &session) { session.write({QStringLiteral("songs")}, sql); }));
    }

    std::optional<PdfChartRef> row(const QString &songId) { return awaitTask(repository.getForSong(songId)); }

    // Alternates an empty database job with a pass over pending events, so that work started by
    // one round can finish in a later one.
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            awaitTask(database->run([](DbSession &) {}));
            processPendingEvents();
        }
    }
};

TEST_F(PdfCharts, AttachWritesTheFileThenTheRowAndAReattachReplacesBoth)
{
    const PdfChartRef first = awaitTask(store.attach(QStringLiteral("s1"), "%PDF-first", QStringLiteral("Chart.pdf")));
    EXPECT_EQ(first.fileName(), QStringLiteral("Chart.pdf"));
    EXPECT_EQ(first.byteSize(), 10);
    EXPECT_EQ(first.updatedAt().toSecsSinceEpoch(), clock.nowUtcSeconds());
    EXPECT_EQ(awaitTask(store.bytesFor(QStringLiteral("s1"))), QByteArray("%PDF-first"));
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("s1.pdf"))));

    // Without this step the second stamp would equal the first, and a stale updatedAt would pass.
    clock.advance(std::chrono::seconds(5));
    const PdfChartRef second = awaitTask(store.attach(QStringLiteral("s1"), "%PDF-2", QStringLiteral("New.pdf")));
    EXPECT_EQ(second.fileName(), QStringLiteral("New.pdf"));
    EXPECT_EQ(second.byteSize(), 6);
    EXPECT_EQ(second.updatedAt().toSecsSinceEpoch(), clock.nowUtcSeconds());
    EXPECT_EQ(awaitTask(store.bytesFor(QStringLiteral("s1"))), QByteArray("%PDF-2"));
    // Nothing but the song's file is left in the folder (no temporary files).
    EXPECT_EQ(QDir(QFileInfo(file(QStringLiteral("s1.pdf"))).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("s1.pdf")});
}

TEST_F(PdfCharts, AReattachTheDiskCutsShortFailsAndKeepsTheFileAndTheRow)
{
    awaitTask(store.attach(QStringLiteral("s1"), "%PDF-first", QStringLiteral("Chart.pdf")));
    {
        // Shorter than the 16 KiB that Qt's writers buffer, where only a flush learns of the cut.
        FileSizeLimit limit(1000);
        // 3000 bytes cross the limit of 1000. The enclosing block lifts the limit again before the
        // old file and row are read.
        EXPECT_THROW(awaitTask(store.attach(QStringLiteral("s1"), QByteArray(3000, 'p'), QStringLiteral("New.pdf"))), StateError);
    }
    EXPECT_EQ(awaitTask(store.bytesFor(QStringLiteral("s1"))), QByteArray("%PDF-first"));
    EXPECT_EQ(row(QStringLiteral("s1"))->fileName(), QStringLiteral("Chart.pdf"));
    EXPECT_EQ(allFileNames(QFileInfo(file(QStringLiteral("s1.pdf"))).absolutePath()), QStringList{QStringLiteral("s1.pdf")});
}

TEST_F(PdfCharts, ReadersTreatAMissingFileAsNoFileWhateverTheRow)
{
    // The arguments are byte size, file name and song id, in that order.
    awaitTask(repository.upsert(3, QStringLiteral("a.pdf"), QStringLiteral("row-only")));
    EXPECT_EQ(awaitTask(store.bytesFor(QStringLiteral("row-only"))), std::nullopt);
    writeFile(QStringLiteral("file-only.pdf"), "bytes");
    // The file alone decides: it has no row, yet its bytes are returned.
    EXPECT_EQ(awaitTask(store.bytesFor(QStringLiteral("file-only"))), QByteArray("bytes"));
    awaitTask(store.remove(QStringLiteral("nothing")));
    awaitTask(store.remove(QStringLiteral("row-only")));
    EXPECT_FALSE(row(QStringLiteral("row-only")));
}

TEST_F(PdfCharts, SongIdsThatNameNoFileAreRefusedBeforeAnythingIsWritten)
{
    for (const QString &id : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("../up"), QStringLiteral("a/b"),
                              QStringLiteral("a\\b"), QStringLiteral("line\nbreak"), QStringLiteral("nul") + QChar(0),
                              QStringLiteral("bell\x07")}) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_THROW(store.fileIn(root, id), ArgumentError);
        EXPECT_THROW(awaitTask(store.bytesFor(id)), ArgumentError);
        EXPECT_THROW(awaitTask(store.attach(id, "x", QStringLiteral("x.pdf"))), ArgumentError);
        EXPECT_FALSE(row(id));
    }
    EXPECT_FALSE(QDir(root).exists(QStringLiteral("pdf_charts")));
    // Joined to the chart folder, ../up would name up.pdf directly under root.
    EXPECT_FALSE(QFile::exists(QDir(root).filePath(QStringLiteral("up.pdf"))));

    // A row with such an id (from elsewhere) is removed without touching any file.
    awaitTask(repository.upsert(1, QStringLiteral("x"), QStringLiteral("../up")));
    awaitTask(store.remove(QStringLiteral("../up")));
    EXPECT_FALSE(row(QStringLiteral("../up")));
}

// Files written before the sweep's moment and named by no row go; a newer one may belong to a
// write whose row is still to come, and stays.
TEST_F(PdfCharts, OrphanSweepDeletesOnlyUnkeptOlderFilesOfTheExtension)
{
    // One minute back, so a file written during the test counts as newer unless its time is set by
    // hand.
    const qint64 sweptBefore = QDateTime::currentMSecsSinceEpoch() - 60'000;
    EXPECT_EQ(awaitTask(store.deleteOrphanFiles({}, sweptBefore)), 0); // no folder yet
    EXPECT_FALSE(QDir(root).exists(QStringLiteral("pdf_charts")));
    for (const char *name : {"keep.pdf", "gone.pdf", "CAPS.PDF", "notes.txt", "new.pdf"})
        writeFile(QString::fromLatin1(name), "x");
    QDir().mkpath(file(QStringLiteral("sub.pdf")));
    // new.pdf is left out and keeps its present time. The others become old enough to go, so only
    // the kept id protects keep.pdf and only its extension protects notes.txt.
    for (const char *name : {"keep.pdf", "gone.pdf", "CAPS.PDF", "notes.txt"}) {
        QFile old(file(QString::fromLatin1(name)));
        ASSERT_TRUE(old.open(QIODevice::ReadWrite));
        ASSERT_TRUE(old.setFileTime(QDateTime::fromMSecsSinceEpoch(sweptBefore - 1), QFileDevice::FileModificationTime));
    }

    // The two are gone.pdf and CAPS.PDF, so the extension is matched without regard to case. Kept
    // files are named by song id, without the extension.
    EXPECT_EQ(awaitTask(store.deleteOrphanFiles({QStringLiteral("keep")}, sweptBefore)), 2);

    EXPECT_EQ(QDir(QFileInfo(file(QStringLiteral("x"))).absolutePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("keep.pdf"), QStringLiteral("new.pdf"), QStringLiteral("notes.txt"), QStringLiteral("sub.pdf")}));
}

TEST_F(PdfCharts, CountForBandCountsRowsOfTheBandsLiveSongsOnly)
{
    exec(QStringLiteral("INSERT INTO songs (id, band_id, title, artist, updated_at, updated_by, deleted) VALUES "
                        "('live', 'b1', 't', 'a', 1, 'u', 0), ('trashed', 'b1', 't', 'a', 1, 'u', 1), ('other', 'b2', 't', 'a', 1, 'u', 0)"));
    // no-song gets a chart row without a songs row. Of the four rows only live belongs to b1 and
    // isn't deleted, hence the count of 1; undeleting trashed makes it 2.
    for (const QString &id : {QStringLiteral("live"), QStringLiteral("trashed"), QStringLiteral("other"), QStringLiteral("no-song")})
        awaitTask(repository.upsert(1, QStringLiteral("f.pdf"), id));
    EXPECT_EQ(awaitTask(repository.countForBand(QStringLiteral("b1"))), 1);
    exec(QStringLiteral("UPDATE songs SET deleted = 0 WHERE id = 'trashed'"));
    EXPECT_EQ(awaitTask(repository.countForBand(QStringLiteral("b1"))), 2);
    EXPECT_EQ(awaitTask(repository.countForBand(QStringLiteral("b3"))), 0);
}

TEST_F(PdfCharts, WatchedIdsFollowAttachAndRemoveAcrossBands)
{
    std::vector<QSet<QString>> emitted;
    auto watched = repository.watchAllSongIds();
    Subscription subscription = watched->subscribe([&](const QSet<QString> &ids) { emitted.push_back(ids); });
    // Lets the starting empty set arrive before the first attach; otherwise the first emission
    // might already hold a.
    settle();
    awaitTask(store.attach(QStringLiteral("a"), "1", QStringLiteral("a.pdf")));
    settle();
    awaitTask(store.attach(QStringLiteral("b"), "2", QStringLiteral("b.pdf")));
    settle();
    awaitTask(store.remove(QStringLiteral("a")));
    settle();
    ASSERT_FALSE(emitted.empty());
    EXPECT_EQ(emitted.front(), QSet<QString>());
    EXPECT_EQ(emitted.back(), QSet<QString>{QStringLiteral("b")});
    // The number of emissions is left open; only the first, the last and the state with both songs
    // are checked.
    EXPECT_TRUE(std::find(emitted.begin(), emitted.end(), QSet<QString>({QStringLiteral("a"), QStringLiteral("b")})) != emitted.end());
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("a.pdf"))));
}

} // namespace
