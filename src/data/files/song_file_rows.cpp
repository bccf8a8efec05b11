/*
 * Holds the SQL for the tables that pair a song with its file. Reads of whole rows go through
 * rowsOf(), which maps columns by field name; writes name their table to the session. The id list
 * that decides which files survive a sweep has its own stricter path, since an id missing from it
 * can cost a file.
 */
#include "data/files/song_file_rows.h"

#include "data/db/row_record.h"
#include "data/db/schema_version.h"
#include "data/db/sql_identifier.h"
#include "data/repository/song_scoped_file_repository.h"

namespace {

// The last part of the statement is pasted in as it stands, so it must be fixed SQL text, with
// values passed through args.
std::vector<SongFileRow> rowsOf(DbSession &session, const TableSchema &table, const QString &sqlAfterFrom, const SqlArgs &args)
{
    RowReader reader(table);
    const QString sql = QStringLiteral("SELECT %1 FROM %2 %3").arg(table.columnList(), requireSqlIdentifier(table.name), sqlAfterFrom);
    return session.select(sql, args, [&](const SqlRow &row) {
        const RowRecord record = reader.read(row);
        return SongFileRow{record.text(QStringLiteral("songId")), record.text(QStringLiteral("fileName")),
                           record.integer(QStringLiteral("byteSize")), record.time(QStringLiteral("updatedAt"))};
    });
}

} // namespace

namespace songFileRows {

std::optional<SongFileRow> get(DbSession &session, const TableSchema &table, const QString &songId)
{
    auto rows = rowsOf(session, table, QStringLiteral("WHERE song_id = ?"), {songId});
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

std::vector<SongFileRow> all(DbSession &session, const TableSchema &table)
{
    return rowsOf(session, table, QString(), {});
}

QSet<QString> allSongIds(DbSession &session, const TableSchema &table)
{
    QSet<QString> ids;
    session.query(QStringLiteral("SELECT song_id FROM %1").arg(requireSqlIdentifier(table.name)), {},
                  [&](const SqlRow &row) { ids.insert(row.text(0)); });
    return ids;
}

QSet<QString> songIdsToKeep(DbSession &session, const TableSchema &table)
{
    const QString &name = requireSqlIdentifier(table.name);
    const qint64 version = std::get<qint64>(session.queryValue(QStringLiteral("PRAGMA user_version"))->variant());
    if (version > currentSchemaVersion) {
        throw UnsureKeepList(
            QStringLiteral("the library has schema version %1, newer than this version's %2").arg(version).arg(currentSchemaVersion));
    }
    // Not quick_check: that one leaves out whether the index holds every row of the table.
    const std::vector<QString> problems =
        session.select(QStringLiteral("PRAGMA integrity_check(%1)").arg(name), {}, [](const SqlRow &row) { return row.text(0); });
    // A sound table gives exactly one row, ok; anything else, even no rows, stops here, and only
    // the first problem goes into the message.
    if (problems != std::vector<QString>{QStringLiteral("ok")})
        throw UnsureKeepList(QStringLiteral("%1 failed its integrity check (%2)").arg(name, problems.empty() ? QString() : problems.front()));
    QSet<QString> ids;
    // The TEXT primary key has an index of its own that could answer this query alone; NOT INDEXED
    // makes SQLite read the table's rows.
    session.query(QStringLiteral("SELECT song_id FROM %1 NOT INDEXED").arg(name), {}, [&](const SqlRow &row) { ids.insert(row.text(0)); });
    return ids;
}

void upsert(DbSession &session, const TableSchema &table, const SongFileRow &row)
{
    // A second write for the same song replaces its row's values instead of failing on the key.
    // The time is stored in whole seconds, so milliseconds are lost on the way.
    session.write({table.name},
                  QStringLiteral("INSERT INTO %1 (song_id, file_name, byte_size, updated_at) VALUES (?, ?, ?, ?) "
                                 "ON CONFLICT(song_id) DO UPDATE SET file_name = excluded.file_name, "
                                 "byte_size = excluded.byte_size, updated_at = excluded.updated_at")
                      .arg(requireSqlIdentifier(table.name)),
                  {row.songId, row.fileName, row.byteSize, row.updatedAt.toSecsSinceEpoch()});
}

void clear(DbSession &session, const TableSchema &table, const QString &songId)
{
    session.write({table.name}, QStringLiteral("DELETE FROM %1 WHERE song_id = ?").arg(requireSqlIdentifier(table.name)), {songId});
}

// The inner join leaves out files whose song is missing, deleted or in another band. COUNT without
// grouping gives one row even when nothing matches, so the result is then 0 and not absent.
qint64 countForBand(DbSession &session, const TableSchema &table, const QString &bandId)
{
    const QString sql = QStringLiteral("SELECT COUNT(f.song_id) FROM %1 f INNER JOIN songs s "
                                       "ON s.id = f.song_id AND s.band_id = ? AND s.deleted = 0")
                            .arg(requireSqlIdentifier(table.name));
    return std::get<qint64>(session.queryValue(sql, {bandId})->variant());
}

} // namespace songFileRows
