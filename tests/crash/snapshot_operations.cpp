/*
 * Runs a restore and a backup over a library that has changed since its backups were made, and
 * checks what a kill leaves. Both operations prepare through one function, which backs up a set of
 * songs and then purges, replaces and adds some, so that library and backups differ in rows and in
 * files. The restore must leave one of the two libraries, not a mix. The backup must leave the
 * library as it was and, at its target, the older backup or a complete new one.
 */
#include "crash_operations.h"

#include "data/art/song_art_store.h"
#include "data/db/sqlite_connection.h"
#include "data/files/pdf_chart_store.h"
#include "data/repository/local_identity.h"
#include "data/snapshot/library_snapshot_service.h"
#include "data/sqlite_repositories.h"
#include "support/event_loop.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

constexpr int kSongs = 16;
constexpr int kPdfBytes = 3000;

QString backupFile(const LibraryFolder &folder)
{
    return QDir(folder.path).filePath(QStringLiteral("backup.sqlite"));
}

QString cloudBackupFile(const LibraryFolder &folder)
{
    return QDir(folder.path).filePath(QStringLiteral("cloud.sqlite"));
}

// A backup saved over an older one, in a folder of its own.
QString savedBackupFile(const LibraryFolder &folder)
{
    return QDir(folder.path).filePath(QStringLiteral("saved/stagequire-backup.sqlite"));
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Pads the text with dots to 3000 bytes, so the v1 and v2 charts of a song have the same size. A
// file of the wrong version then passes the size check in readLibraryState and is told apart by
// its bytes in rowFiles.
QByteArray chartBytes(const QString &version, int song)
{
    return QStringLiteral("%PDF-1.4 %1 chart %2 ").arg(version).arg(song).toUtf8().leftJustified(kPdfBytes, '.');
}

// The snapshot service as start-up builds it over the folder.
struct Snapshots {
    explicit Snapshots(const LibraryFolder &folder)
        : database(folder.open(clock)),
          service(*database, clock, folder.directory(), [file = folder.databaseFile()]() -> Task<QString> { co_return file; })
    {
    }
    // Runs before the members are destroyed, so the database closes while the service and the
    // clock still exist.
    ~Snapshots() { awaitTask(database->close()); }

    // The order of these members matters: the constructor passes the clock to open() and then the
    // database to the service, and members are built in the order they are declared.
    VirtualClock clock;
    std::unique_ptr<AppDatabase> database;
    LibrarySnapshotService service;
};

// A band of songs with PDF charts (and art on every other one), backed up in full and to the
// cloud, then changed: songs gone, charts replaced, new songs with files of their own.
void prepareChangedLibraryWithBackups(const LibraryFolder &folder)
{
    Snapshots snapshots(folder);
    LocalIdentity identity;
    SqliteRepositories repositories(*snapshots.database, snapshots.clock, identity);
    PdfChartStore charts(repositories.pdfCharts(), folder.directory());
    SongArtStore art(repositories.songArt(), folder.directory());
    const QString author = QStringLiteral("u1");
    awaitTask(repositories.bands().create(QStringLiteral("Band"), QStringLiteral("ABC123"), author, QStringLiteral("b1")));
    std::vector<Song> songs;
    const auto addSong = [&](int number) {
        const Song song = awaitTask(
            repositories.songs().create({.bandId = QStringLiteral("b1"),
                                         .updatedBy = author,
                                         .details = {.title = QStringLiteral("Song %1").arg(number), .artist = QStringLiteral("A")}}));
        awaitTask(charts.attach(song.id(), chartBytes(QStringLiteral("v1"), number), QStringLiteral("%1.pdf").arg(number)));
        // A picture is one byte repeated, so its length tells it apart: song 2 gets 702 bytes and
        // song 4 gets 704.
        if (number % 2 == 0)
            awaitTask(art.attach(song.id(), QByteArray(700 + number, 'j'), QStringLiteral("%1.jpg").arg(number), true));
        songs.push_back(song);
    };
    for (int number = 1; number <= kSongs; ++number)
        addSong(number);
    awaitTask(snapshots.service.backupTo(backupFile(folder)));
    awaitTask(snapshots.service.backupCloudScopeTo(cloudBackupFile(folder)));

    // Indexes 13 to 15 are songs 14, 15 and 16. Song 15 has an odd number and so no picture, yet
    // art.remove is called for it as well.
    for (int i = kSongs - 3; i < kSongs; ++i) {
        awaitTask(charts.remove(songs[std::size_t(i)].id()));
        awaitTask(art.remove(songs[std::size_t(i)].id()));
        awaitTask(repositories.songs().purge(songs[std::size_t(i)].id()));
    }
    // Songs 1 to 5 get v2 charts under the same ids, then songs 17 to 19 are added, with a picture
    // for 18. The library ends with 16 songs again, 1 to 13 and 17 to 19, so the number of songs
    // alone would not tell it from its backups.
    for (int i = 0; i < 5; ++i)
        awaitTask(charts.attach(songs[std::size_t(i)].id(), chartBytes(QStringLiteral("v2"), i + 1), QStringLiteral("new.pdf")));
    for (int number = kSongs + 1; number <= kSongs + 3; ++number)
        addSong(number);
}

class Restore final : public CrashOperation {
public:
    explicit Restore(bool cloudScope) : m_cloudScope(cloudScope) {}

    QString name() const override { return m_cloudScope ? QStringLiteral("cloud restore") : QStringLiteral("restore"); }

    void prepare(const LibraryFolder &folder) override { prepareChangedLibraryWithBackups(folder); }

    void run(const LibraryFolder &folder) override
    {
        Snapshots snapshots(folder);
        if (m_cloudScope)
            awaitTask(snapshots.service.restoreCloudScopeFrom(cloudBackupFile(folder)));
        else
            awaitTask(snapshots.service.restoreFrom(backupFile(folder)));
    }

    void expectWholeOrNothing(const LibraryAt &before, const LibraryAt &after, const LibraryAt &now) override
    {
        // A mix, such as the backup's rows with a v2 chart still on disk, equals neither state and
        // fails.
        EXPECT_TRUE(now.state == before.state || now.state == after.state) << "rows or files of both libraries";
        EXPECT_EQ(partialFilesIn(now.folder.path), QStringList()) << "a part of the safety copy";
    }

private:
    bool m_cloudScope;
};

class Backup final : public CrashOperation {
public:
    QString name() const override { return QStringLiteral("backup"); }

    void prepare(const LibraryFolder &folder) override
    {
        prepareChangedLibraryWithBackups(folder);
        // QFile::copy neither makes a folder nor replaces a file, so the folder is made first. The
        // copy is the older backup that the run then writes over.
        QDir().mkpath(QFileInfo(savedBackupFile(folder)).absolutePath());
        QFile::copy(backupFile(folder), savedBackupFile(folder));
    }

    void run(const LibraryFolder &folder) override
    {
        Snapshots snapshots(folder);
        awaitTask(snapshots.service.backupTo(savedBackupFile(folder)));
    }

    void expectWholeOrNothing(const LibraryAt &before, const LibraryAt &, const LibraryAt &now) override
    {
        EXPECT_TRUE(now.state == before.state) << "a backup changed the library";
        const QString saved = savedBackupFile(now.folder);
        EXPECT_EQ(partialFilesIn(QFileInfo(saved).absolutePath()), QStringList()) << "a part of the new backup";
        // The run writes to the saved path and not to backup.sqlite, which therefore still holds
        // the older backup's bytes to compare with.
        if (fileBytes(saved) == fileBytes(backupFile(now.folder)))
            return; // the older backup, untouched
        SqliteConnection snapshot(saved);
        QString integrity;
        // Starts at -1, which COUNT(*) does not return, so a query that gave no row cannot pass
        // for a match.
        qint64 payloads = -1;
        snapshot.run(QStringLiteral("PRAGMA integrity_check"), {}, [&](const SqlRow &row) { integrity = row.text(0); });
        snapshot.run(QStringLiteral("SELECT COUNT(*) FROM snapshot_file_payloads"), {}, [&](const SqlRow &row) { payloads = row.integer(0); });
        EXPECT_EQ(integrity, QStringLiteral("ok"));
        // The prepared library has 16 charts and 7 pictures (songs 2 to 12 with even numbers, and
        // 18), so a new backup must hold 23 payloads.
        EXPECT_EQ(payloads, qint64(before.state.rowFiles.size())) << "a new backup without all its files";
    }
};

} // namespace

std::unique_ptr<CrashOperation> restoreOperation(bool cloudScope)
{
    return std::make_unique<Restore>(cloudScope);
}

std::unique_ptr<CrashOperation> backupOperation()
{
    return std::make_unique<Backup>();
}
