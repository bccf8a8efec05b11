/*
 * Tests restoring a library from a snapshot file, in full or for the cloud scope, and above all
 * what happens when that fails or stops halfway. The pattern is to seed a library, back it up,
 * alter the library or the backup, restore, and compare rows and files. A restore checks its
 * source, writes a safety copy of the present library, stages files in .restoring folders,
 * replaces the tables, and moves the files in after the commit. finishInterruptedRestore completes
 * or drops what a stopped restore left, depending on whether it had committed.
 */
#include "snapshot_fixture.h"
#include "support/file_size_limit.h"
#include "support/started_task.h"
#include "support/task_failure.h"

#include "common/errors.h"
#include "common/log.h"
#include "data/db/sqlite_error.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

QStringList safetyCopiesIn(const QString &folder)
{
    // The name carries a time stamp, hence the wildcard. An empty result shows that a restore gave
    // up before it made a copy.
    return QDir(folder).entryList({QStringLiteral("stagequire-pre-restore-*.sqlite")}, QDir::Files);
}

} // namespace

struct Restore : SnapshotFixture {
    QString backup = path(QStringLiteral("backup.sqlite"));

    // A backup of the seeded library, then a library that differs from it in rows, files and settings.
    void backupThenChange()
    {
        seed();
        awaitTask(service->backupTo(backup));
        change();
    }

    // Touches each kind of state that these tests compare: a deleted song with its art row and
    // file, a changed title, an overwritten chart, a setting the backup brings back (theme) and
    // one this device keeps. The stop test runs it repeatedly and expects the same library each
    // time, so it has to write fixed values.
    void change()
    {
        exec(QStringLiteral("DELETE FROM songs WHERE id = 's2'"));
        exec(QStringLiteral("DELETE FROM song_art WHERE song_id = 's2'"));
        exec(QStringLiteral("UPDATE songs SET title = 'Changed'"));
        exec(QStringLiteral("INSERT OR REPLACE INTO settings (key, value) VALUES ('theme', 'light'), ('cloud_backup_device_id', 'device-B')"));
        QFile::remove(artFile(QStringLiteral("s2")));
        QFile pdf(pdfFile(QStringLiteral("s1")));
        ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
        pdf.write("changed chart");
    }
};

TEST_F(Restore, FullRestoreBringsBackEveryTableAndFileButKeepsThisDevicesSettings)
{
    seed();
    awaitTask(service->backupTo(backup));
    const auto backedUp = dump();
    const auto backedUpFiles = files();
    exec(QStringLiteral("DELETE FROM songs WHERE id = 's2'"));
    exec(QStringLiteral("UPDATE songs SET title = 'Changed'"));
    exec(QStringLiteral("INSERT OR REPLACE INTO settings (key, value) VALUES ('theme', 'light'), ('cloud_backup_device_id', 'device-B'), "
                        "('cloud_backup_device_name', 'Laptop')"));
    QFile::remove(pdfFile(QStringLiteral("s1")));
    QFile::remove(artFile(QStringLiteral("s2")));

    const LibraryRestoreResult result = awaitTask(service->restoreFrom(backup));

    EXPECT_FALSE(result.filePayloadsMissing);
    EXPECT_TRUE(QFile::exists(result.safetyCopyPath));
    EXPECT_EQ(QFileInfo(result.safetyCopyPath).absolutePath(), QFileInfo(libraryPath).absolutePath());
    EXPECT_EQ(files(), backedUpFiles);
    auto restored = dump();
    const QStringList settings = restored[QStringLiteral("settings")];
    EXPECT_TRUE(settings.contains(QStringLiteral("key='theme', value='dark'")));
    EXPECT_TRUE(settings.contains(QStringLiteral("key='cloud_backup_device_id', value='device-B'")));
    EXPECT_TRUE(settings.contains(QStringLiteral("key='cloud_backup_device_name', value='Laptop'")));
    // The settings table matches neither side as a whole: theme comes from the backup, the
    // device's id and name from the library. It was checked by key above and is left out here.
    restored.erase(QStringLiteral("settings"));
    auto expected = backedUp;
    expected.erase(QStringLiteral("settings"));
    EXPECT_EQ(restored, expected);
}

TEST_F(Restore, RestoringTheSafetyCopyUndoesTheRestore)
{
    backupThenChange();
    const auto before = dump();
    const auto beforeFiles = files();
    const LibraryRestoreResult result = awaitTask(service->restoreFrom(backup));
    // The virtual clock moves only when told, and safety copies are named by its time, so this
    // step gives the second copy a name of its own and keeps it apart from the one being restored.
    clock.advance(std::chrono::milliseconds(1));
    awaitTask(service->restoreFrom(result.safetyCopyPath));
    EXPECT_EQ(dump(), before);
    // Every file comes back as it was; a file the restore brought whose row is gone again
    // is left to the start-up sweep of files without rows.
    auto now = files();
    // erase returns 1 only if the restored artwork is still there, and taking it out lets the rest
    // be compared exactly.
    EXPECT_EQ(now.erase(QStringLiteral("song_art/s2.jpg")), 1u);
    EXPECT_EQ(now, beforeFiles);
    EXPECT_EQ(safetyCopiesIn(dataDir).size(), 2); // named to the millisecond
}

TEST_F(Restore, CloudRestoreReplacesTheSyncedTablesAndReclaimsFilesOfVanishedSongs)
{
    seed();
    awaitTask(service->backupCloudScopeTo(backup));
    // s3 is unknown to the backup. It gets a chart row, an audio row and a chart file, so that
    // their removal along with the song can be seen.
    exec(QStringLiteral("INSERT INTO songs (id, band_id, title, artist, updated_at, updated_by) VALUES ('s3', 'b1', 'New', '', 2, 'u1')"));
    exec(QStringLiteral("INSERT INTO pdf_charts (song_id, file_name, byte_size, updated_at) VALUES ('s3', 'new.pdf', 3, 2)"));
    exec(QStringLiteral("INSERT INTO local_audio_refs (song_id, file_path, file_name, updated_at) VALUES ('s3', '/a', 'a', 2)"));
    QFile pdf(pdfFile(QStringLiteral("s3")));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("new");
    // The few bytes may still be buffered in pdf, which lives until the test ends, so closing it
    // is what puts them on disk before the restore.
    pdf.close();
    exec(QStringLiteral("INSERT OR REPLACE INTO settings (key, value) VALUES ('theme', 'light')"));

    const LibraryRestoreResult result = awaitTask(service->restoreCloudScopeFrom(backup));

    EXPECT_FALSE(result.filePayloadsMissing);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM songs")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM pdf_charts WHERE song_id = 's3'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM local_audio_refs WHERE song_id = 's3'")), 0);
    EXPECT_FALSE(QFile::exists(pdfFile(QStringLiteral("s3"))));
    // Rows and files of songs the restored library has stay; settings are untouched.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM pdf_charts WHERE song_id = 's1'")), 1);
    EXPECT_TRUE(QFile::exists(pdfFile(QStringLiteral("s1"))));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM settings WHERE key = 'theme' AND value = 'light'")), 1);
}

// Whether a restore says that file rows came without their files, and what it logs of them.
TEST_F(Restore, FilePayloadsMissingWhenARestoredFileRowComesWithoutItsFile)
{
    seed();
    awaitTask(service->backupTo(backup));
    struct Case {
        const char *name;
        // SQL applied to a copy of the backup; an empty text leaves the copy as it is.
        const char *edit;
        bool missing;
        // Null when no line about absent files may be logged.
        const char *logged;
    };
    // The flag speaks of the backup, not of the disk: in the first row the library still has its
    // files, yet the restored rows count as lacking theirs. Without the payload table no song is
    // named in the log, and with the file rows gone as well there is nothing to miss. A payload of
    // an unknown kind counts the same as an absent one.
    const Case cases[] = {
        {"no payload table", "DROP TABLE snapshot_file_payloads", true, nullptr},
        {"no payload table nor file rows", "DROP TABLE snapshot_file_payloads; DELETE FROM pdf_charts; DELETE FROM song_art", false, nullptr},
        {"every file embedded", "", false, nullptr},
        // A chart missing when the backup was written has no payload.
        {"a chart without its payload", "DELETE FROM snapshot_file_payloads WHERE kind = 'pdf_chart'", true,
         "Restore: the backup holds no PDF chart file for the songs s1"},
        {"a chart's payload of an unknown kind", "UPDATE snapshot_file_payloads SET kind = 'pdf' WHERE kind = 'pdf_chart'", true,
         "Restore: the backup holds no PDF chart file for the songs s1"},
        {"art without its payload", "DELETE FROM snapshot_file_payloads WHERE kind = 'song_art'", true,
         "Restore: the backup holds no artwork file for the songs s2"},
        // The row of a song the backup lacks is reclaimed, so no restored row lacks its file.
        {"a file row of no song", "INSERT INTO pdf_charts (song_id, file_name, byte_size, updated_at) VALUES ('gone', 'g.pdf', 1, 1)",
         false, nullptr},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const QString edited = path(QStringLiteral("edited.sqlite"));
        // QFile::copy refuses to overwrite, so the copy of the previous case has to go first. A
        // fresh copy keeps the edits from adding up.
        QFile::remove(edited);
        ASSERT_TRUE(QFile::copy(backup, edited));
        if (*test.edit != '\0')
            editFile(edited, QString::fromUtf8(test.edit));
        QStringList logged;
        LibraryRestoreResult result;
        {
            // The sink writes into logged by reference and is confined to this block, so it
            // gathers the lines of the restore alone.
            const ScopedLogSink sink([&logged](LogChannel, const QString &line) { logged << line; });
            result = awaitTask(service->restoreFrom(edited));
        }
        EXPECT_EQ(result.filePayloadsMissing, test.missing);
        const QStringList fileLines = logged.filter(QStringLiteral("Restore: the backup holds no"));
        EXPECT_EQ(fileLines, test.logged ? QStringList{QString::fromUtf8(test.logged)} : QStringList()) << logged.join('\n').toStdString();
    }
}

TEST_F(Restore, OlderAndNewerSchemasRestoreThroughTheirSharedColumns)
{
    seed();
    awaitTask(service->backupTo(backup));
    // A newer build's backup: a higher schema version, a column and a table this build doesn't know.
    editFile(backup, QStringLiteral("ALTER TABLE songs DROP COLUMN chordpro_body; ALTER TABLE bands ADD COLUMN colour TEXT; "
                                    "UPDATE bands SET colour = 'red'; CREATE TABLE setlist_folders (id TEXT PRIMARY KEY); "
                                    "INSERT INTO setlist_folders VALUES ('f1'); PRAGMA user_version = 18; DROP TABLE notes"));
    exec(QStringLiteral("UPDATE songs SET chordpro_body = 'old text'"));
    const auto notesBefore = dump()[QStringLiteral("notes")];
    // The rows that held the text are deleted, so the empty text found later must come from rows
    // inserted anew out of the backup, whose songs table has no such column.
    exec(QStringLiteral("DELETE FROM songs"));

    awaitTask(service->restoreFrom(backup));

    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM songs WHERE chordpro_body = ''")), 2); // the column's default
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM bands")), 1);
    EXPECT_EQ(dump()[QStringLiteral("notes")], notesBefore); // a table the snapshot lacks keeps its rows
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM main.sqlite_master WHERE name = 'setlist_folders'")), 0);
    EXPECT_EQ(count(QStringLiteral("PRAGMA user_version")), 17) << "the library keeps this build's schema";
}

// Snapshots that must not change the library: each edit makes the restore fail, and the
// library (rows and files) stays exactly as it was.
struct RefusedSnapshot {
    const char *name;
    const char *edit;
    const char *message;
};

class RestoreRefuses : public Restore, public ::testing::WithParamInterface<RefusedSnapshot> {};

TEST_P(RestoreRefuses, AndLeavesTheLibraryExactlyAsItWas)
{
    // The library now differs from the backup, so even a partly applied restore would show up in
    // the dump.
    backupThenChange();
    editFile(backup, QString::fromUtf8(GetParam().edit));
    const auto before = dump();
    const auto beforeFiles = files();

    try {
        awaitTask(service->restoreFrom(backup));
        ADD_FAILURE() << "restored";
    } catch (const std::exception &error) {
        EXPECT_THAT(error.what(), HasSubstr(GetParam().message));
    }

    EXPECT_EQ(dump(), before);
    EXPECT_EQ(files(), beforeFiles);
    EXPECT_EQ(integrity(), QStringLiteral("ok"));
    // foreign_keys is a setting of the connection and not of the file, so a failed restore has to
    // leave it switched on for the writes that follow.
    EXPECT_EQ(count(QStringLiteral("PRAGMA foreign_keys")), 1);
}

INSTANTIATE_TEST_SUITE_P(
    BadRows, RestoreRefuses,
    ::testing::Values(
        RefusedSnapshot{"MalformedTags", "UPDATE songs SET tags_json = '[\"Rock\"' WHERE id = 's2'",
                        "The backup's songs row \"s2\" can't be read: SongRow.tagsJson: "},
        RefusedSnapshot{"TagsNotAList", "UPDATE songs SET tags_json = '{}' WHERE id = 's1'", "songs row \"s1\""},
        RefusedSnapshot{"SyncBaseNotAnObject", "UPDATE songs SET sync_base_json = '[1]' WHERE id = 's1'", "SongRow.syncBaseJson"},
        RefusedSnapshot{"UnknownRole", "UPDATE memberships SET role = 'owner'",
                        "memberships row \"m1\" can't be read: MembershipRow.role \"owner\" is not one of"},
        RefusedSnapshot{"BadEntry", "UPDATE setlists SET entries_json = '[{\"order\":0}]'", "setlists row \"l1\""},
        RefusedSnapshot{"UnknownVisibility", "UPDATE notes SET visibility = 'secret'", "notes row \"n1\""},
        RefusedSnapshot{"FileRowNamingAPath", "UPDATE pdf_charts SET song_id = '../escape'", "pdf_charts row \"../escape\""},
        // A value of the wrong type would otherwise read as zero: the epoch, or no tempo.
        RefusedSnapshot{"TextInATimeColumn", "UPDATE songs SET updated_at = 'yesterday' WHERE id = 's1'",
                        "songs row \"s1\" can't be read: SongRow.updatedAt is not an integer"},
        RefusedSnapshot{"RealInAnIntegerColumn", "UPDATE songs SET tempo = 92.5 WHERE id = 's2'", "SongRow.tempo is not an integer"},
        RefusedSnapshot{"BytesInATextColumn", "UPDATE bands SET name = X'41'", "BandRow.name is not text"},
        RefusedSnapshot{"RequiredColumnMissing", "ALTER TABLE songs DROP COLUMN title", "NOT NULL constraint failed: songs.title"},
        RefusedSnapshot{"UnsafeColumnName", "ALTER TABLE bands ADD COLUMN \"Colour\" TEXT", "Unsafe column name: Colour"},
        RefusedSnapshot{"BooleanOutOfRange", "PRAGMA ignore_check_constraints = ON; UPDATE songs SET deleted = 7", "CHECK constraint failed"},
        // The file of a restored row that can't be written would leave the row without it.
        RefusedSnapshot{"ChartPayloadNotBytes", "UPDATE snapshot_file_payloads SET bytes = 'text' WHERE kind = 'pdf_chart'",
                        "The backup's PDF chart of \"First\" can't be restored: A file payload without bytes"},
        RefusedSnapshot{"ArtPayloadNotBytes", "UPDATE snapshot_file_payloads SET bytes = 7 WHERE kind = 'song_art'",
                        "The backup's artwork of \"Second\" can't be restored"}),
    [](const auto &info) { return std::string(info.param.name); });

// A backup whose chart no longer fits on the disk: the restore fails and changes nothing, rather
// than answer success over a PDF chart row without its file.
TEST_F(Restore, ADiskThatFillsFailsTheRestoreAndLeavesTheLibraryAsItWas)
{
    seed();
    QFile chart(pdfFile(QStringLiteral("s1")));
    ASSERT_TRUE(chart.open(QIODevice::WriteOnly));
    // 600 KiB, above the limit of 400 KiB set below. change() then cuts the library's own chart to
    // 13 bytes, so the safety copy that embeds it doesn't need that room, and the failure falls on
    // the backup's chart.
    chart.write(QByteArray(600 * 1024, 'p'));
    chart.close();
    awaitTask(service->backupTo(backup));
    change();
    const auto before = dump();
    const auto beforeFiles = files();

    QString failure;
    {
        const FileSizeLimit disk(400 * 1024);
        try {
            awaitTask(service->restoreFrom(backup));
        } catch (const StateError &error) {
            failure = error.message();
        }
    }

    EXPECT_THAT(failure.toStdString(), StartsWith("The backup's PDF chart of \"First\" can't be restored: Couldn't write "));
    EXPECT_THAT(failure.toStdString(), HasSubstr("File too large"));
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(files(), beforeFiles);
    EXPECT_EQ(integrity(), QStringLiteral("ok"));
    EXPECT_FALSE(QDir(QDir(dataDir).filePath(QStringLiteral("pdf_charts/.restoring"))).exists());
    // Once there is room, the same backup restores whole.
    awaitTask(service->restoreFrom(backup));
    EXPECT_EQ(files()[QStringLiteral("pdf_charts/s1.pdf")].size(), 600 * 1024);
}

TEST_F(Restore, MissingDamagedOrForeignFilesFailBeforeAnySafetyCopy)
{
    seed();
    const auto before = dump();
    EXPECT_EQ(failureOf<StateError>(service->restoreFrom(path(QStringLiteral("nope.sqlite")))),
              QStringLiteral("Backup file not found: ") + path(QStringLiteral("nope.sqlite")));
    EXPECT_EQ(failureOf<StateError>(service->restoreFrom(temp.path())), QStringLiteral("Backup file is not a regular file: ") + temp.path());

    // A named pipe would hold the first read until something writes into it.
    const QString pipe = path(QStringLiteral("pipe.sqlite"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Started without being awaited, because a restore that blocked on the pipe would otherwise
    // hang the test. The wait below gives it 5 seconds.
    const StartedTask<LibraryRestoreResult> fromPipe(service->restoreFrom(pipe));
    // Recorded now but asserted only after the writer loop: an assertion here would leave the test
    // while the restore was still blocked.
    const bool ended = processEventsUntil([&] { return fromPipe.done(); }, 5'000);
    // A restore that opened the pipe waits in each open for a writer: one comes and goes, so
    // that the test can end.
    processEventsUntil(
        [&] {
            // With O_NONBLOCK, opening a pipe for writing fails at once when nobody has it open
            // for reading. When a reader is waiting, the open lets it go on and the close gives it
            // end of file.
            if (const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK); writer >= 0)
                ::close(writer);
            return fromPipe.done();
        },
        60'000);
    ASSERT_TRUE(ended) << "the restore from a named pipe still waited after 5 s";
    const std::optional<StateError> refused = fromPipe.failure<StateError>();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message(), QStringLiteral("Backup file is not a regular file: ") + pipe);

    const QString notSqlite = path(QStringLiteral("text.sqlite"));
    QFile text(notSqlite);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray(4096, 'x'));
    text.close();
    EXPECT_THAT(failureOf<SqliteError>(service->restoreFrom(notSqlite)).toStdString(), HasSubstr("not a database"));

    // A page of the snapshot overwritten in the middle of its table data.
    awaitTask(service->backupTo(backup));
    QFile damaged(backup);
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    const qint64 size = damaged.size();
    // Overwrites a quarter of the file from its middle: of 40000 bytes, those from 20000 to 29999.
    // The header stays whole, so the file still looks like a database and the damage must be found
    // in its contents.
    damaged.seek(size / 2);
    damaged.write(QByteArray(int(size / 4), '\x5a'));
    damaged.close();
    try {
        awaitTask(service->restoreFrom(backup));
        ADD_FAILURE() << "restored a damaged file";
    } catch (const std::exception &) {
    }

    EXPECT_TRUE(safetyCopiesIn(dataDir).isEmpty());
    EXPECT_EQ(dump(), before);
}

TEST_F(Restore, RefusesTheLiveLibraryAsItsSourceAndUnsafeTableNames)
{
    seed();
    const auto before = dump();
    EXPECT_THAT(failureOf<StateError>(service->restoreFrom(libraryPath)).toStdString(), HasSubstr("library itself"));
    awaitTask(service->backupTo(backup));
    EXPECT_EQ(failureOf<StateError>(service->restoreFrom(backup, {QStringLiteral("songs"), QStringLiteral("Bands")})),
              QStringLiteral("Unsafe table name: Bands"));
    EXPECT_TRUE(safetyCopiesIn(dataDir).isEmpty());
    EXPECT_EQ(dump(), before);
}

TEST_F(Restore, PayloadRowsThatNameNoFileOrAnUnknownKindAreSkipped)
{
    seed();
    awaitTask(service->backupTo(backup));
    editFile(backup, QStringLiteral("INSERT INTO snapshot_file_payloads VALUES ('movie', 's1', X'00'); "
                                    "INSERT INTO snapshot_file_payloads VALUES ('pdf_chart', '../../escape', X'00'); "
                                    "INSERT INTO snapshot_file_payloads VALUES ('song_art', 'a/b', X'00')"));
    // Removed so that the restore has to write it back, which shows that the skipped rows don't
    // hold up the valid one.
    QFile::remove(pdfFile(QStringLiteral("s1")));

    EXPECT_FALSE(awaitTask(service->restoreFrom(backup)).filePayloadsMissing);

    EXPECT_TRUE(QFile::exists(pdfFile(QStringLiteral("s1"))));
    // From pdf_charts, two steps up leave the library's data folder.
    EXPECT_FALSE(QFile::exists(QDir(temp.path()).filePath(QStringLiteral("escape.pdf"))));
    EXPECT_FALSE(QFile::exists(QDir(dataDir).filePath(QStringLiteral("song_art/a/b.jpg"))));
}

// A restore stopped at any stage, then finished as the next start finishes it, has happened
// whole or not at all: rows and files are those of the library before it, or of the backup.
TEST_F(Restore, AStopAtAnyStageLeavesTheRestoreWholeOrUndoneOnceFinished)
{
    backupThenChange();
    const auto before = dump();
    const auto beforeFiles = files();
    // One undisturbed restore supplies the state that a stop after the commit has to end in.
    awaitTask(service->restoreFrom(backup));
    const auto after = dump();
    const auto afterFiles = files();
    struct Stop {
        const char *stage;
        // Which announcement of the stage brings the stop, counted from 1.
        int occurrence;
        // Whether the stage lies after the commit, which decides between the new and the old
        // library.
        bool committed;
    };
    // The backup stages occur because the restore writes its safety copy first. Stops up to the
    // settings stage fall before the commit and must be undone, even in the middle of the tables.
    // Moving files comes after it, so a stop at either announced move has to be carried through to
    // the restored state.
    const std::vector<Stop> stops{
        {"backup: copy", 1, false},          {"backup: files", 1, false},        {"backup: replace", 1, false},
        {"restore: safety copy", 1, false},  {"restore: files", 1, false},       {"restore: table bands", 1, false},
        {"restore: table notes", 1, false},  {"restore: table settings", 1, false}, {"restore: reclaim", 1, false},
        {"restore: settings", 1, false},     {"restore: move file", 1, true},    {"restore: move file", 2, true},
    };
    for (const Stop &stop : stops) {
        SCOPED_TRACE(QStringLiteral("%1 #%2").arg(QString::fromUtf8(stop.stage)).arg(stop.occurrence).toStdString());
        // Back to the changed library first.
        awaitTask(service->restoreFrom(backup));
        change();
        ASSERT_EQ(dump(), before);
        ASSERT_EQ(files(), beforeFiles);

        int seen = 0;
        // The service calls probe with the name of a stage as it reaches it, and the exception
        // stands in for a stop there. seen grows only when the name matches, so "restore: move
        // file" #2 lets the first match pass and throws at the second.
        probe = [&seen, stop](const QString &now) {
            if (now == QString::fromUtf8(stop.stage) && ++seen == stop.occurrence)
                throw StateError(QStringLiteral("stopped"));
        };
        EXPECT_EQ(failureOf<StateError>(service->restoreFrom(backup)), QStringLiteral("stopped"));
        // Cleared because it refers to seen, which ends with this round, and because the next
        // restore must run undisturbed.
        probe = {};
        awaitTask(service->finishInterruptedRestore());

        EXPECT_EQ(integrity(), QStringLiteral("ok"));
        EXPECT_EQ(count(QStringLiteral("PRAGMA foreign_keys")), 1);
        EXPECT_EQ(dump(), stop.committed ? after : before);
        EXPECT_EQ(files(), stop.committed ? afterFiles : beforeFiles);
        EXPECT_FALSE(QDir(QDir(dataDir).filePath(QStringLiteral("pdf_charts/.restoring"))).exists());
        EXPECT_FALSE(QDir(QDir(dataDir).filePath(QStringLiteral("song_art/.restoring"))).exists());
    }
}

// What a process killed in the middle of a restore leaves behind, finished at the next open.
TEST_F(Restore, TheNextOpenMovesInTheFilesOfACommittedRestoreAndDropsThoseOfAnUncommittedOne)
{
    seed();
    const QString staged = QDir(dataDir).filePath(QStringLiteral("pdf_charts/.restoring/s1.pdf"));
    const auto stage = [&](const QByteArray &bytes) {
        QDir().mkpath(QFileInfo(staged).absolutePath());
        QFile file(staged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    const auto pdf = [&] {
        QFile file(pdfFile(QStringLiteral("s1")));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    };

    stage("never committed");
    // No marker is in the settings, so the staged file counts as never committed and is thrown
    // away, and the seeded chart stays.
    awaitTask(service->finishInterruptedRestore());
    EXPECT_EQ(pdf(), QByteArray("%PDF-1.4\n"));
    EXPECT_FALSE(QFile::exists(staged));

    stage("restored chart");
    // The row under stagedFilesKey marks the restore as committed, so this time the staged chart
    // must replace the present one.
    exec(QStringLiteral("INSERT INTO settings (key, value) VALUES (?, 'true')"), {LibrarySnapshotService::stagedFilesKey()});
    awaitTask(service->finishInterruptedRestore());
    EXPECT_EQ(pdf(), QByteArray("restored chart"));
    EXPECT_FALSE(QFile::exists(staged));
    // A marker left behind would make files staged by a later, uncommitted restore look committed.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM settings WHERE key = ?"), {LibrarySnapshotService::stagedFilesKey()}), 0);
}
