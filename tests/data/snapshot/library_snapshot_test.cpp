/*
 * Runs backups of a small library through the snapshot service and judges them by reading back the
 * file on disk. A typical test seeds the live library, awaits a backup, then queries the target
 * over its own connection or compares raw bytes. The failure tests write a good backup first,
 * change the library and break a second run, so that the older bytes and the folder listing show
 * whether anything was disturbed.
 */
#include "snapshot_fixture.h"
#include "support/file_size_limit.h"
#include "support/task_failure.h"

#include "common/errors.h"
#include "data/db/sqlite_error.h"
#include "data/snapshot/snapshot_names.h"

#include <QFile>
#include <gmock/gmock.h>

using ::testing::HasSubstr;

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Hidden files are listed too, so a leftover temporary file with a leading dot would also break
// the exact comparisons made with this list.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

TEST(SnapshotNames, DatesAndTimestampsArePaddedLocalTime)
{
    const QDate date(2026, 3, 5);
    EXPECT_EQ(backupFileNameFor(date), QStringLiteral("stagequire-backup-2026-03-05.sqlite"));
    // 9:04:03 and 7 ms becomes 090403007: two digits each for hour, minute and second, three for
    // milliseconds. The fixed width makes names sort by time.
    EXPECT_EQ(formatSnapshotTimestamp(QDateTime(date, QTime(9, 4, 3, 7))), QStringLiteral("2026-03-05-090403007"));
    EXPECT_EQ(safetyCopyFileNameFor(QDateTime(date, QTime(23, 59, 59, 999))),
              QStringLiteral("stagequire-pre-restore-2026-03-05-235959999.sqlite"));
}

using Backup = SnapshotFixture;

TEST_F(Backup, SuggestedNameUsesTodaysLocalDate)
{
    EXPECT_EQ(service->suggestedBackupFilename(), backupFileNameFor(clock.nowLocal().date()));
}

TEST_F(Backup, FullBackupEmbedsTheFilesOfItsRowsAndReplacesAnOlderFile)
{
    seed();
    // This row has no file on disk. Together with the two seeded files there are three file rows
    // but two payloads to embed.
    exec(QStringLiteral("INSERT INTO pdf_charts (song_id, file_name, byte_size, updated_at) VALUES ('s2', 'gone.pdf', 1, 1)"));
    const QString target = path(QStringLiteral("new/folder/backup.sqlite"));
    QDir().mkpath(QFileInfo(target).absolutePath());
    // The old content isn't a SQLite database, so the counts below can succeed only if the file
    // was replaced as a whole.
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older backup");
    old.close();

    awaitTask(service->backupTo(target));

    EXPECT_EQ(countIn(target, QStringLiteral("SELECT COUNT(*) FROM songs")), 2);
    EXPECT_EQ(countIn(target, QStringLiteral("SELECT COUNT(*) FROM snapshot_file_payloads")), 2); // s2's PDF has no file
    // The cast matters because SQLite never treats a text value as equal to a blob. char(10) is
    // the newline that ends the nine bytes seed() wrote for s1.
    EXPECT_EQ(countIn(target, QStringLiteral("SELECT COUNT(*) FROM snapshot_file_payloads WHERE kind = 'pdf_chart' AND song_id = 's1' "
                                             "AND bytes = CAST('%PDF-1.4' || char(10) AS BLOB)")),
              1);
    // The target must be alone in its folder, with no journal or working copy left beside it.
    EXPECT_EQ(entriesOf(QFileInfo(target).absolutePath()), QStringList{QStringLiteral("backup.sqlite")});
}

// Without seed() there are no chart or art rows, yet the payload table is still queried and must
// report zero.
TEST_F(Backup, LibraryWithoutFilesHasAnEmptyPayloadTable)
{
    const QString target = path(QStringLiteral("b.sqlite"));
    awaitTask(service->backupTo(target));
    EXPECT_EQ(countIn(target, QStringLiteral("SELECT COUNT(*) FROM snapshot_file_payloads")), 0);
}

TEST_F(Backup, CloudScopeHasAllTenTablesWithTheDeviceLocalOnesEmptyAndScrubbed)
{
    seed();
    // A marker this unusual won't turn up in the file by chance, so finding its bytes means that a
    // device-local value leaked.
    const QString secret = QStringLiteral("zz-secret-path-marker-zz");
    exec(QStringLiteral("INSERT INTO settings (key, value) VALUES ('private', ?)"), {secret});
    exec(QStringLiteral("INSERT INTO local_audio_refs (song_id, file_path, file_name, updated_at) VALUES ('s2', ?, 'x', 1)"), {secret});
    const QString target = path(QStringLiteral("cloud.sqlite"));

    awaitTask(service->backupCloudScopeTo(target));

    // tablesOf returns names in order, so the expected list is sorted to match. Equality rejects
    // extra tables as well as missing ones.
    QStringList expected = snapshotTables::library();
    expected.sort();
    EXPECT_EQ(tablesOf(target), expected);
    for (const QString &table : snapshotTables::deviceLocalOnly())
        EXPECT_EQ(countIn(target, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 0) << table.toStdString();
    // Guards against a backup that passes the checks above by being empty. It relies on seed()
    // filling each cloud-scope table, so a table added to that scope needs a seeded row.
    for (const QString &table : snapshotTables::cloudScope())
        EXPECT_GT(countIn(target, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 0) << table.toStdString();
    // Zero rows isn't proof enough: SQLite can leave deleted content in free pages, so the raw
    // file is searched as well.
    EXPECT_FALSE(bytesOf(target).contains(secret.toUtf8()));
}

TEST_F(Backup, UnsafeTableNameFailsBeforeAnyStatement)
{
    const QString target = path(QStringLiteral("b.sqlite"));
    // A capital letter, a digit and punctuation are each refused, even though SQLite itself would
    // match "Songs" to songs regardless of case.
    for (const QString &name : {QStringLiteral("Songs"), QStringLiteral("songs2"), QStringLiteral("songs; DROP TABLE bands")}) {
        EXPECT_EQ(failureOf<StateError>(service->backupTo(target, {name})), QStringLiteral("Unsafe table name: ") + name);
        EXPECT_FALSE(QFile::exists(target));
    }
}

TEST_F(Backup, TheLiveLibraryAndItsJournalsAreRefusedAsTargets)
{
    seed();
    const auto before = dump();
    // The empty suffix is the library itself; the other two are the names SQLite gives to the
    // journal files it keeps beside a database.
    for (const QString &suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal")}) {
        EXPECT_THAT(failureOf<StateError>(service->backupTo(libraryPath + suffix)).toStdString(),
                    HasSubstr("can't be written over the library itself"));
    }
    // The same file by another spelling of its path.
    EXPECT_THAT(failureOf<StateError>(service->backupTo(dataDir + QStringLiteral("/../data/./stagequire.sqlite"))).toStdString(),
                HasSubstr("library itself"));
    // The integrity check covers the file's structure and the dump its rows; either could be
    // damaged while the other still passed.
    EXPECT_EQ(integrity(), QStringLiteral("ok"));
    EXPECT_EQ(dump(), before);
}

TEST_F(Backup, AFailureAtAnyStageLeavesTheOlderBackupAndNoPartialFile)
{
    seed();
    const QString folder = path(QStringLiteral("backups"));
    const QString target = QDir(folder).filePath(QStringLiteral("b.sqlite"));
    awaitTask(service->backupTo(target));
    const QByteArray older = bytesOf(target);
    // Makes a new backup differ from the older one. Otherwise the byte comparison couldn't tell a
    // kept file from a replaced one.
    exec(QStringLiteral("UPDATE songs SET title = 'Changed'"));

    for (const QString &stage : {QStringLiteral("backup: copy"), QStringLiteral("backup: scrub"), QStringLiteral("backup: files"),
                                 QStringLiteral("backup: replace")}) {
        SCOPED_TRACE(stage.toStdString());
        // The service was built with a wrapper that looks up probe at each stage, so assigning it
        // here takes effect on the next run. The exception then surfaces as that stage's own
        // failure.
        probe = [stage](const QString &now) {
            if (now == stage)
                throw StateError(QStringLiteral("stopped at ") + now);
        };
        const QStringList excluded = stage == QStringLiteral("backup: scrub") ? snapshotTables::deviceLocalOnly() : QStringList();
        EXPECT_EQ(failureOf<StateError>(service->backupTo(target, excluded)), QStringLiteral("stopped at ") + stage);
        EXPECT_EQ(bytesOf(target), older);
        EXPECT_EQ(entriesOf(folder), QStringList{QStringLiteral("b.sqlite")});
        EXPECT_EQ(integrity(), QStringLiteral("ok"));
    }
}

TEST_F(Backup, ABackupTheDiskCutsShortFailsAndLeavesTheOlderBackup)
{
    seed();
    const QString folder = path(QStringLiteral("backups"));
    const QString target = QDir(folder).filePath(QStringLiteral("b.sqlite"));
    awaitTask(service->backupTo(target));
    const QByteArray older = bytesOf(target);
    exec(QStringLiteral("UPDATE songs SET title = 'Changed'"));
    // Stays empty if the backup completes, which makes the comparison below fail with its message
    // instead of passing unnoticed.
    std::optional<QString> failure;
    {
        // Half the older size is sure to be too little for a copy of much the same rows: if the
        // older backup had 80 KB, writing would stop at 40 KB. The inner block keeps the limit
        // away from the checks that follow.
        FileSizeLimit limit(static_cast<rlim_t>(older.size() / 2));
        try {
            awaitTask(service->backupTo(target));
        } catch (const SqliteError &error) {
            failure = QString::fromUtf8(error.what());
        }
    }
    // SQLite's text for a failed write. A full disk has a different message, so this pins the
    // error to the size limit.
    EXPECT_EQ(failure, QStringLiteral("disk I/O error")) << "the cut backup reported as written";
    EXPECT_EQ(bytesOf(target), older);
    EXPECT_EQ(entriesOf(folder), QStringList{QStringLiteral("b.sqlite")});
    EXPECT_EQ(integrity(), QStringLiteral("ok"));
}
