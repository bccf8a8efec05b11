/*
 * Writes the library and its songs' files into one SQLite backup file, and replaces library tables
 * from such a file. A backup copies the database to a partial file, empties the excluded tables,
 * embeds the files and renames the result into place. A restore inspects the file, takes a safety
 * copy, stages the embedded files, swaps the tables in one transaction and only then moves the
 * staged files in. A note in the settings table, committed with the tables, links the two halves:
 * while it exists the staged files belong to the library, without it they are discarded.
 */
#include "data/snapshot/library_snapshot_service.h"

#include "common/clock.h"
#include "common/errors.h"
#include "common/log.h"
#include "common/partial_file_notes.h"
#include "data/db/app_database.h"
#include "data/db/row_record.h"
#include "data/db/sqlite_error.h"
#include "data/files/song_file_io.h"
#include "data/snapshot/restore_staging.h"
#include "data/snapshot/restored_row_check.h"
#include "data/snapshot/snapshot_file_steps.h"
#include "data/snapshot/snapshot_inspection.h"
#include "data/snapshot/snapshot_names.h"
#include "data/sqlite/sqlite_settings_repository.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <map>

using FileTarget = LibrarySnapshotService::FileTarget;
using namespace snapshotTables;

namespace {

const QString settingsTable = QStringLiteral("settings");
const QString songsTable = QStringLiteral("songs");

// Runs body with the file attached under the schema name, and detaches it whatever happens.
template<typename F>
void withAttached(DbSession &session, const QString &path, const QString &schemaName, F &&body)
{
    // The path is a bound parameter, so quotes in it need no escaping. The schema name is spliced
    // into the SQL; the callers here pass fixed names.
    session.query(QStringLiteral("ATTACH DATABASE ? AS %1").arg(schemaName), {path}, {});
    try {
        body();
    } catch (...) {
        // A failing detach is swallowed so that the body's own exception is the one the caller
        // sees.
        try {
            session.schema(QStringLiteral("DETACH DATABASE ") + schemaName);
        } catch (...) {
        }
        throw;
    }
    session.schema(QStringLiteral("DETACH DATABASE ") + schemaName);
}

QStringList firstColumn(DbSession &session, const QString &sql, const SqlArgs &args = {})
{
    QStringList values;
    // Gathers all rows before returning, so a caller can run further statements on the session
    // while it loops over the values.
    session.query(sql, args, [&](const SqlRow &row) { values << row.text(0); });
    return values;
}

QString fileOf(const FileTarget &target, const QString &songId)
{
    // The path is the song id plus the extension inside the target's folder. Callers must be ready
    // for ArgumentError, raised for an id that can't name a file.
    return QDir(target.folder).filePath(requireSongFileId(songId) + QLatin1Char('.') + target.extension);
}

void scrubTables(DbSession &session, const QString &path, const QStringList &tables)
{
    withAttached(session, path, QStringLiteral("scrub_target"), [&] {
        // Makes SQLite overwrite deleted content with zeros. The VACUUM at the end then rebuilds
        // the file without the freed pages, so the removed rows don't linger in a backup that may
        // leave the device.
        session.schema(QStringLiteral("PRAGMA scrub_target.secure_delete = ON"));
        // The tables stay in the file, only empty. A restore that lists one of them would
        // therefore replace the library's rows with none.
        for (const QString &table : tables)
            session.schema(QStringLiteral("DELETE FROM scrub_target.") + requireSafeTableName(table));
        session.schema(QStringLiteral("VACUUM scrub_target"));
    });
}

void embedFilePayloads(DbSession &session, const QString &path, const std::vector<FileTarget> &targets)
{
    withAttached(session, path, QStringLiteral("payload_target"), [&] {
        // Created even when no song has a file: a restore takes the table's presence to mean that
        // files were embedded, and can then name the rows that lack one.
        session.schema(QStringLiteral("CREATE TABLE payload_target.") + requireSafeTableName(payloadTable) +
                       QStringLiteral(" (kind TEXT NOT NULL, song_id TEXT NOT NULL, bytes BLOB NOT NULL, PRIMARY KEY (kind, song_id))"));
        const QString insert = QStringLiteral("INSERT INTO payload_target.%1 (kind, song_id, bytes) VALUES (?, ?, ?)").arg(payloadTable);
        for (const FileTarget &target : targets) {
            // The ids come from the copy, so the payloads match the rows it holds.
            const QStringList songIds =
                firstColumn(session, QStringLiteral("SELECT song_id FROM payload_target.") + requireSafeTableName(target.table));
            for (const QString &songId : songIds) {
                std::optional<QByteArray> bytes;
                try {
                    bytes = readFileIfExists(fileOf(target, songId));
                } catch (const ArgumentError &) {
                    continue; // an id that names no file has no file
                }
                // A row whose file is gone is kept in the backup without a payload, and the
                // restore reports it. A read that throws anything but ArgumentError fails the
                // whole backup.
                if (bytes)
                    session.query(insert, {target.kind, songId, *bytes}, {});
            }
        }
    });
}

QStringList columnNames(DbSession &session, const QString &schema, const QString &table)
{
    QStringList names;
    session.query(QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, requireSafeTableName(table)), {},
                  [&](const SqlRow &row) { names << requireSafeColumnName(row.text(row.columnIndex(QStringLiteral("name")))); });
    return names;
}

// Replaces the library table's rows by the snapshot's, through the columns both have.
void copyTable(DbSession &session, const QString &table)
{
    requireSafeTableName(table);
    const QStringList library = columnNames(session, QStringLiteral("main"), table);
    const QStringList snapshot = columnNames(session, QStringLiteral("restore_snapshot"), table);
    // Lets a backup with a different schema be restored. With library columns id, title, tempo and
    // snapshot columns id, title, mood, only id and title are copied; tempo takes its default and
    // mood is dropped. A library column that is NOT NULL without a default makes the insert fail,
    // which ends the restore's transaction.
    QStringList shared;
    for (const QString &column : library) {
        if (snapshot.contains(column))
            shared << column;
    }
    const QString columns = shared.join(QStringLiteral(", "));
    session.write({table}, QStringLiteral("DELETE FROM main.") + table);
    session.write({table}, QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM restore_snapshot.%1").arg(table, columns));
}

// The name of an embedded kind of file in a message.
QString fileKindName(const QString &kind)
{
    // Relies on the PDF chart being the first payload kind, as fileTargets does. Any other kind
    // reads as artwork.
    return kind == payloadKinds()[0].kind ? QStringLiteral("PDF chart") : QStringLiteral("artwork");
}

bool snapshotHasFilePayloadCandidateRows(DbSession &session, const QStringList &restoring)
{
    for (const PayloadKind &kind : payloadKinds()) {
        // The list holds only tables the snapshot has, so testing it first keeps the query from
        // naming a missing table. One row is enough to know that files were expected.
        if (restoring.contains(kind.table) &&
            session.queryValue(QStringLiteral("SELECT 1 FROM restore_snapshot.%1 LIMIT 1").arg(requireSafeTableName(kind.table))))
            return true;
    }
    return false;
}

// The song's title in the snapshot, for a message; its id when the snapshot doesn't say.
QString snapshotSongName(DbSession &session, const QString &songId)
{
    try {
        // A title that is NULL or not text falls through to the id.
        if (const auto title = session.queryValue(QStringLiteral("SELECT title FROM restore_snapshot.songs WHERE id = ?"), {songId}))
            if (const auto *text = std::get_if<QString>(&title->variant()))
                return *text;
    } catch (const SqliteError &) {
        // a snapshot without songs
    }
    return songId;
}

// The song ids whose restored rows name a file, by payload kind.
std::map<QString, QSet<QString>> restoredFileRows(DbSession &session, const std::vector<FileTarget> &targets, const QStringList &restoring)
{
    std::map<QString, QSet<QString>> named;
    for (const FileTarget &target : targets) {
        // A kind that isn't being restored gets no entry, which is how stageFilePayloads knows
        // that its failures may be skipped.
        if (!restoring.contains(target.table))
            continue;
        const QStringList ids = firstColumn(session, QStringLiteral("SELECT song_id FROM restore_snapshot.") + requireSafeTableName(target.table));
        named[target.kind] = QSet<QString>(ids.begin(), ids.end());
    }
    return named;
}

// Writes the embedded files into their stores' staging folders as stored. The file of a row
// being restored must be staged, or the restore fails before it changes anything: a full disk
// never leaves restored rows without their files. Any other row that fails is skipped. Answers
// whether any file was staged.
bool stageFilePayloads(DbSession &session, const std::vector<FileTarget> &targets, const QStringList &restoring)
{
    const std::map<QString, QSet<QString>> named = restoredFileRows(session, targets, restoring);
    bool staged = false;
    session.query(QStringLiteral("SELECT kind, song_id, bytes FROM restore_snapshot.") + payloadTable, {}, [&](const SqlRow &row) {
        const QString kind = row.text(0);
        const QString songId = row.text(1);
        try {
            const auto target = std::find_if(targets.begin(), targets.end(), [&](const FileTarget &t) { return t.kind == kind; });
            // Thrown to reach the handler below, which decides between failing and skipping. An
            // unknown kind has no entry in the named rows, so it is only logged.
            if (target == targets.end())
                throw StateError(QStringLiteral("Unknown file payload kind: ") + kind);
            const SqlValue value = row.value(2);
            const auto *bytes = std::get_if<QByteArray>(&value.variant());
            if (!bytes)
                throw StateError(QStringLiteral("A file payload without bytes"));
            // Takes the file name from the path the file will finally have, so the staged file
            // already carries its final name and only the folder differs.
            const QString name = QFileInfo(fileOf(*target, songId)).fileName();
            writeFileReplacing(QDir(stagingFolderOf(target->folder)).filePath(name), *bytes);
            staged = true;
        } catch (const std::exception &error) {
            // If the chart of song s1 can't be written and s1's chart row is being restored, the
            // restore stops here, before its transaction. If that row isn't being restored, the
            // loop goes on with the next payload.
            const auto rows = named.find(kind);
            if (rows != named.end() && rows->second.contains(songId))
                throw StateError(QStringLiteral("The backup's %1 of \"%2\" can't be restored: %3")
                                     .arg(fileKindName(kind), snapshotSongName(session, songId), QString::fromUtf8(error.what())));
            logDebug(QStringLiteral("Restore skipped a file: %1").arg(QString::fromUtf8(error.what())));
        }
    });
    // Comes after the last staged file and before the caller's transaction, so the note that
    // promises these files is never committed ahead of them.
    for (const FileTarget &target : targets)
        syncStagingFolder(target.folder);
    return staged;
}

// The song ids of the restored file rows, by payload kind, for which the snapshot embeds no file
// of their kind: a file missing when the backup was written, or a payload of a kind this build
// doesn't know. Their rows stay without files.
std::map<QString, QStringList> restoredRowsWithoutPayloads(DbSession &session, const std::vector<FileTarget> &targets,
                                                          const QStringList &restoring)
{
    std::map<QString, QStringList> missing;
    for (const FileTarget &target : targets) {
        if (!restoring.contains(target.table))
            continue;
        // Asks the library's table, not the snapshot's, so it must run after the copy and after
        // the reclaim: rows of vanished songs are gone by then and aren't reported as lacking a
        // file.
        const QStringList ids = firstColumn(
            session,
            QStringLiteral("SELECT song_id FROM main.%1 WHERE song_id NOT IN (SELECT song_id FROM restore_snapshot.%2 WHERE kind = ?) "
                           "ORDER BY song_id")
                .arg(requireSafeTableName(target.table), payloadTable),
            {target.kind});
        if (!ids.isEmpty())
            missing[target.kind] = ids;
    }
    return missing;
}

QStringList orphanedSongScopedIds(DbSession &session, const QString &table)
{
    // Compares with the library's songs as they are now, so within a restore it gives the right
    // answer only once the songs table has been replaced.
    return firstColumn(session, QStringLiteral("SELECT song_id FROM main.%1 WHERE song_id NOT IN (SELECT id FROM main.songs)")
                                    .arg(requireSafeTableName(table)));
}

// Deletes the device-local rows of songs the restored library lacks; answers the files of the
// art and PDF chart rows it deleted, which go once the restore has committed.
QStringList reclaimOrphanedSongScopedRows(DbSession &session, const QStringList &snapshotTables, const std::vector<FileTarget> &targets)
{
    QStringList files;
    for (const FileTarget &target : targets) {
        // Looks at what the snapshot file contains, not at what is being restored. A table that is
        // present but wasn't asked for is still reclaimed, while one the snapshot lacks is left
        // alone.
        if (!snapshotTables.contains(target.table))
            continue;
        const QStringList orphans = orphanedSongScopedIds(session, target.table);
        if (orphans.isEmpty())
            continue;
        // Only collects paths. Deleting here would lose the files for good if the transaction were
        // rolled back and the rows returned.
        for (const QString &songId : orphans) {
            try {
                files << fileOf(target, songId);
            } catch (const ArgumentError &) {
                // An id that names no file has only its row.
            }
        }
        session.write({target.table},
                      QStringLiteral("DELETE FROM main.%1 WHERE song_id NOT IN (SELECT id FROM main.songs)").arg(target.table));
    }
    // Only the rows go: these references have no file target, so no file is listed for deletion.
    const QString localAudio = QStringLiteral("local_audio_refs");
    if (snapshotTables.contains(localAudio) && !orphanedSongScopedIds(session, localAudio).isEmpty())
        session.write({localAudio}, QStringLiteral("DELETE FROM main.local_audio_refs WHERE song_id NOT IN (SELECT id FROM main.songs)"));
    return files;
}

void putBackPreservedDeviceSettings(DbSession &session, const std::map<QString, QString> &preserved)
{
    // Walks the fixed key list, not the preserved map, so that keys this device never had are
    // handled too. With device id A here and B in the backup, A is put back; with none here, B's
    // row is deleted and this device doesn't take on the other one's identity.
    for (const QString &key : LibrarySnapshotService::preservedDeviceSettingKeys()) {
        const auto found = preserved.find(key);
        if (found != preserved.end())
            session.write({settingsTable}, QStringLiteral("INSERT OR REPLACE INTO main.settings (key, value) VALUES (?, ?)"),
                          {key, found->second});
        else
            session.write({settingsTable}, QStringLiteral("DELETE FROM main.settings WHERE key = ?"), {key});
    }
}

// What a restore needs, gathered before the database work starts. It is copied into the function
// that runs on the database, so it holds plain values and no references to the service.
struct RestoreRequest {
    QString path;
    QStringList tables;
    std::vector<FileTarget> targets;
    std::map<QString, QString> preserved;
};

// What the copy did, for the steps that follow its commit. The tables are those both requested and
// present in the snapshot; the reclaimed files are paths still on disk that no row names any more.
struct RestoredTables {
    QStringList tables;
    bool filePayloadsMissing = false;
    // With a payload table: the restored file rows it holds no file for, by kind.
    std::map<QString, QStringList> rowsWithoutFiles;
    bool staged = false;
    QStringList reclaimedFiles;
};

// Stages the embedded files, then replaces the tables, reclaims the rows of vanished songs,
// puts this device's settings back and, when files wait staged, notes so in the library: all
// in one transaction, so a stop before its commit leaves the library as it was, and one after
// it leaves the note by which the next open moves the files in.
RestoredTables restoreTables(DbSession &session, const RestoreRequest &request, const SnapshotStageProbe &probe)
{
    const auto stage = [&](const QString &name) {
        if (probe)
            probe(name);
    };
    // The snapshot is outside input: no function of its schema is trusted while it is attached.
    const qint64 trusted = std::get<qint64>(session.queryValue(QStringLiteral("PRAGMA trusted_schema"))->variant());
    session.schema(QStringLiteral("PRAGMA trusted_schema = OFF"));
    // Puts back the setting found at the start instead of assuming it was on. Both the failing and
    // the normal path call it after the detach.
    const auto restoreTrust = [&] { session.schema(QStringLiteral("PRAGMA trusted_schema = %1").arg(trusted ? 1 : 0)); };
    RestoredTables out;
    try {
        withAttached(session, request.path, QStringLiteral("restore_snapshot"), [&] {
            session.schema(QStringLiteral("PRAGMA foreign_keys = OFF"));
            try {
                const QStringList snapshotTables =
                    firstColumn(session, QStringLiteral("SELECT name FROM restore_snapshot.sqlite_master WHERE type = 'table'"));
                // A requested table that the snapshot lacks is passed over and keeps the library's
                // rows. The copy follows the order of the request.
                for (const QString &table : request.tables) {
                    if (snapshotTables.contains(table))
                        out.tables << table;
                }
                const bool hasPayloads = snapshotTables.contains(payloadTable);
                // Without a payload table the rows can't be checked one by one, so the flag only
                // says that some restored row may name a file. With the table, the flag is set
                // again below from the exact list.
                out.filePayloadsMissing = !hasPayloads && snapshotHasFilePayloadCandidateRows(session, out.tables);
                if (hasPayloads) {
                    stage(QStringLiteral("restore: files"));
                    out.staged = stageFilePayloads(session, request.targets, out.tables);
                }
                // The order inside matters: reclaiming compares against the new songs, the missing
                // files are looked up after the reclaim, and the device settings and the note are
                // written after the settings table was replaced, which would otherwise wipe them.
                session.transaction([&] {
                    for (const QString &table : out.tables) {
                        stage(QStringLiteral("restore: table ") + table);
                        copyTable(session, table);
                        checkRestoredRows(session, table);
                    }
                    if (out.tables.contains(songsTable)) {
                        stage(QStringLiteral("restore: reclaim"));
                        out.reclaimedFiles = reclaimOrphanedSongScopedRows(session, snapshotTables, request.targets);
                    }
                    if (hasPayloads) {
                        out.rowsWithoutFiles = restoredRowsWithoutPayloads(session, request.targets, out.tables);
                        out.filePayloadsMissing = !out.rowsWithoutFiles.empty();
                    }
                    if (out.tables.contains(settingsTable)) {
                        stage(QStringLiteral("restore: settings"));
                        putBackPreservedDeviceSettings(session, request.preserved);
                    }
                    // The note is written in the same commit as the rows. When nothing was staged,
                    // a note that came along in the backup's settings must go, or
                    // finishInterruptedRestore would take it for a committed restore of this
                    // library.
                    if (out.staged)
                        SqliteSettingsRepository::setIn(session, LibrarySnapshotService::stagedFilesKey(), QStringLiteral("true"));
                    else if (out.tables.contains(settingsTable))
                        session.write({settingsTable}, QStringLiteral("DELETE FROM main.settings WHERE key = ?"),
                                      {LibrarySnapshotService::stagedFilesKey()});
                });
            } catch (...) {
                session.schema(QStringLiteral("PRAGMA foreign_keys = ON"));
                throw;
            }
            session.schema(QStringLiteral("PRAGMA foreign_keys = ON"));
        });
    } catch (...) {
        restoreTrust();
        throw;
    }
    restoreTrust();
    return out;
}

void discardStagingOf(const std::vector<FileTarget> &targets)
{
    for (const FileTarget &target : targets)
        discardStaging(target.folder);
}

} // namespace

LibrarySnapshotService::LibrarySnapshotService(AppDatabase &database, const Clock &clock, DirectoryProvider dataDirectory,
                                               DirectoryProvider databasePath, SnapshotStageProbe probe)
    : m_database(database),
      m_clock(clock),
      m_dataDirectory(dataDirectory),
      m_databasePath(std::move(databasePath)),
      m_probe(std::move(probe)),
      m_pdfCharts(database, clock),
      m_songArt(database, clock),
      m_pdfChartStore(m_pdfCharts, dataDirectory),
      m_songArtStore(m_songArt, dataDirectory)
{
}

const QString &LibrarySnapshotService::stagedFilesKey()
{
    // Only the presence of this key counts: finishInterruptedRestore tests for a value and doesn't
    // look at the text.
    static const QString key = QStringLiteral("restore.staged_files");
    return key;
}

QStringList LibrarySnapshotService::preservedDeviceSettingKeys()
{
    // The query in restoreFrom has one placeholder for each of these three keys, so a change in
    // their number needs a change there too.
    return {QStringLiteral("cloud_backup_device_id"), QStringLiteral("cloud_backup_device_name"),
            QStringLiteral("sync.cloud_trash_cutoff")};
}

void LibrarySnapshotService::probe(const QString &stage) const
{
    if (m_probe)
        m_probe(stage);
}

QString LibrarySnapshotService::suggestedBackupFilename() const
{
    return backupFileNameFor(m_clock.nowLocal().date());
}

Task<std::vector<FileTarget>> LibrarySnapshotService::fileTargets()
{
    const QString pdfRoot = co_await m_pdfChartStore.directory();
    const QString artRoot = co_await m_songArtStore.directory();
    // The indexes pair each store with its payload kind: 0 is the PDF charts, 1 the art. Swapping
    // them would write one kind's files into the other's folder.
    co_return std::vector<FileTarget>{
        {payloadKinds()[0].kind, payloadKinds()[0].table, QDir(pdfRoot).filePath(m_pdfChartStore.dirName()), m_pdfChartStore.extension()},
        {payloadKinds()[1].kind, payloadKinds()[1].table, QDir(artRoot).filePath(m_songArtStore.dirName()), m_songArtStore.extension()},
    };
}

Task<> LibrarySnapshotService::backupTo(QString path, QStringList excludeTables)
{
    // Checked before any file is touched, because the names are later spliced into SQL.
    for (const QString &table : excludeTables)
        requireSafeTableName(table);
    const QString libraryPath = co_await m_databasePath();
    refuseLibraryFile(path, libraryPath, QStringLiteral("A backup can't be written over the library itself: "));
    // Succeeds when the folder already exists. SQLite creates the backup file but not its folders.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw StateError(QStringLiteral("Couldn't create the folder of ") + path);
    std::vector<FileTarget> targets;
    // Files of an excluded table are left out along with its rows.
    for (const FileTarget &target : co_await fileTargets()) {
        if (!excludeTables.contains(target.table))
            targets.push_back(target);
    }
    // Written beside the target and renamed over it only when complete: a failed backup
    // leaves an older one as it was. The partial file is noted first, so that one a kill
    // leaves is removed at the next start.
    const QString dataDirectory = co_await m_dataDirectory();
    const QString partial = partialPathFor(path);
    try {
        auto write = [partial, dataDirectory, excludeTables, targets, probe = m_probe](DbSession &session) {
            notePartialFile(dataDirectory, partial);
            if (probe)
                probe(QStringLiteral("backup: copy"));
            // Copies the whole library as one consistent state. Scrubbing and embedding then work
            // on the copy, never on the library. SQLite refuses a target that already exists with
            // content, so the partial path has to be free.
            session.query(QStringLiteral("VACUUM INTO ?"), {partial}, {});
            if (!excludeTables.isEmpty()) {
                if (probe)
                    probe(QStringLiteral("backup: scrub"));
                scrubTables(session, partial, excludeTables);
            }
            if (!targets.empty()) {
                if (probe)
                    probe(QStringLiteral("backup: files"));
                embedFilePayloads(session, partial, targets);
            }
        };
        co_await m_database.run(std::move(write));
        probe(QStringLiteral("backup: replace"));
        auto finish = [partial, path, dataDirectory] {
            // The note is dropped only after the rename. In the reverse order, a stop between the
            // two would leave a partial file that no start knows to remove.
            replaceWithFinished(partial, path);
            dropPartialFileNote(dataDirectory, partial);
        };
        co_await runOnWorker(std::move(finish));
    } catch (...) {
        // Reached from a failure in the copy or in the replacement. The file goes before its note,
        // for the same reason as above.
        discardPartial(partial);
        dropPartialFileNote(dataDirectory, partial);
        throw;
    }
}

Task<> LibrarySnapshotService::backupCloudScopeTo(QString path)
{
    return backupTo(std::move(path), deviceLocalOnly());
}

Task<LibraryRestoreResult> LibrarySnapshotService::restoreFrom(QString path, QStringList tables)
{
    for (const QString &table : tables)
        requireSafeTableName(table);
    const QFileInfo file(path);
    if (!file.exists())
        throw StateError(QStringLiteral("Backup file not found: ") + path);
    // A named pipe or a device would hold the restore's first read forever.
    if (!file.isFile())
        throw StateError(QStringLiteral("Backup file is not a regular file: ") + path);
    const QString libraryPath = co_await m_databasePath();
    refuseLibraryFile(path, libraryPath, QStringLiteral("A restore can't read from the library itself: "));
    auto inspect = [path] { return inspectSnapshotFile(path); };
    // Runs before anything is staged or written, so a file that fails the inspection leaves the
    // library unchanged.
    co_await runOnWorker(std::move(inspect));
    // The staging folders are this restore's alone.
    co_await finishInterruptedRestore();

    RestoreRequest request{path, tables, {}, {}};
    request.targets = co_await fileTargets();
    // The values have to be read before the copy replaces the settings table. Keys missing here
    // stay out of the map, which tells putBackPreservedDeviceSettings to delete them.
    if (tables.contains(settingsTable)) {
        auto read = [](DbSession &session) {
            std::map<QString, QString> values;
            const QStringList keys = preservedDeviceSettingKeys();
            RowReader reader = Setting::reader();
            session.query(QStringLiteral("SELECT key, value FROM main.settings WHERE key IN (?, ?, ?)"), {keys[0], keys[1], keys[2]},
                          [&](const SqlRow &row) {
                              const Setting::Fields setting(reader, row);
                              values.emplace(setting.text<"key">(), setting.text<"value">());
                          });
            return values;
        };
        request.preserved = co_await m_database.run(std::move(read));
    }

    probe(QStringLiteral("restore: safety copy"));
    const QString safetyCopyPath = QFileInfo(libraryPath).absoluteDir().filePath(safetyCopyFileNameFor(m_clock.nowLocal()));
    // A full backup beside the library file, with no table excluded. It is taken before the copy,
    // and if it fails the restore ends here.
    co_await backupTo(safetyCopyPath);

    RestoredTables restored;
    // The exception is carried out of the handler because C++ doesn't allow co_await inside a
    // catch block, and the cleanup needs to wait.
    std::exception_ptr failure;
    try {
        auto copy = [request, probe = m_probe](DbSession &session) { return restoreTables(session, request, probe); };
        restored = co_await m_database.run(std::move(copy));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The note in the library says whether the copy committed: the staged files go in or away.
        try {
            co_await finishInterruptedRestore();
        } catch (...) {
            logDebug(QStringLiteral("Restore: staged files are left for the next start: ") + describeException(std::current_exception()));
        }
        // The caller gets the first failure even when the cleanup failed as well.
        std::rethrow_exception(failure);
    }
    for (const auto &[kind, songIds] : restored.rowsWithoutFiles)
        logDebug(QStringLiteral("Restore: the backup holds no %1 file for the songs %2").arg(fileKindName(kind), songIds.join(QStringLiteral(", "))));
    // If the move throws, the tables are already committed and the note remains, so a later
    // finishInterruptedRestore repeats it.
    if (restored.staged)
        co_await moveStagedFiles(request.targets);
    // Runs only after the commit, when no row names these files any longer. The result of remove
    // is ignored, so a file that is already gone doesn't fail the restore.
    auto erase = [files = restored.reclaimedFiles] {
        for (const QString &file : files)
            QFile::remove(file);
    };
    co_await runOnWorker(std::move(erase));
    co_return LibraryRestoreResult{safetyCopyPath, restored.filePayloadsMissing};
}

Task<LibraryRestoreResult> LibrarySnapshotService::restoreCloudScopeFrom(QString path)
{
    return restoreFrom(std::move(path), cloudScope());
}

Task<> LibrarySnapshotService::finishInterruptedRestore()
{
    // Ends in one of two ways: with the note present the staged files are moved in, without it
    // they are thrown away. Either way the staging folders are free for the next restore.
    const std::vector<FileTarget> targets = co_await fileTargets();
    auto committed = [](DbSession &session) { return SqliteSettingsRepository::getIn(session, stagedFilesKey()).has_value(); };
    if (co_await m_database.run(std::move(committed))) {
        logDebug(QStringLiteral("Restore: moving the files of an interrupted restore into place"));
        co_await moveStagedFiles(targets);
        co_return;
    }
    // Files staged by a restore that stopped before its commit: the library never took them.
    auto discard = [targets] { discardStagingOf(targets); };
    co_await runOnWorker(std::move(discard));
}

Task<> LibrarySnapshotService::moveStagedFiles(std::vector<FileTarget> targets)
{
    auto move = [targets, probe = m_probe] {
        for (const FileTarget &target : targets)
            moveStagedFilesIn(target.folder, target.extension, [&probe] {
                if (probe)
                    probe(QStringLiteral("restore: move file"));
            });
    };
    co_await runOnWorker(std::move(move));
    // The note goes last. If the process stops during the move, the note is still there and the
    // remaining files are moved on the next call; dropping it first would have them discarded
    // although their rows were committed.
    auto done = [](DbSession &session) {
        session.write({settingsTable}, QStringLiteral("DELETE FROM main.settings WHERE key = ?"), {stagedFilesKey()});
    };
    co_await m_database.run(std::move(done));
}
