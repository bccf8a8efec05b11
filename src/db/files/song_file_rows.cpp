#include "db/files/song_file_rows.h"

#include "common/clock.h"
#include "db/sql_identifier.h"

namespace {

SongFileRow rowFrom(const SqlRow &row)
{
    return {row.text(0), row.text(1), row.integer(2), timeFromSeconds(row.integer(3))};
}

QString selectFrom(const QString &table)
{
    return QStringLiteral("SELECT song_id, file_name, byte_size, updated_at FROM %1").arg(requireSqlIdentifier(table));
}

} // namespace

namespace songFileRows {

std::optional<SongFileRow> get(DbSession &session, const QString &table, const QString &songId)
{
    auto rows = session.select(selectFrom(table) + QStringLiteral(" WHERE song_id = ?"), {songId}, rowFrom);
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

std::vector<SongFileRow> all(DbSession &session, const QString &table)
{
    return session.select(selectFrom(table), {}, rowFrom);
}

QSet<QString> allSongIds(DbSession &session, const QString &table)
{
    QSet<QString> ids;
    session.query(QStringLiteral("SELECT song_id FROM %1").arg(requireSqlIdentifier(table)), {},
                  [&](const SqlRow &row) { ids.insert(row.text(0)); });
    return ids;
}

void upsert(DbSession &session, const QString &table, const SongFileRow &row)
{
    session.write({table},
                  QStringLiteral("INSERT INTO %1 (song_id, file_name, byte_size, updated_at) VALUES (?, ?, ?, ?) "
                                 "ON CONFLICT(song_id) DO UPDATE SET file_name = excluded.file_name, "
                                 "byte_size = excluded.byte_size, updated_at = excluded.updated_at")
                      .arg(requireSqlIdentifier(table)),
                  {row.songId, row.fileName, row.byteSize, row.updatedAt.toSecsSinceEpoch()});
}

void clear(DbSession &session, const QString &table, const QString &songId)
{
    session.write({table}, QStringLiteral("DELETE FROM %1 WHERE song_id = ?").arg(requireSqlIdentifier(table)), {songId});
}

qint64 countForBand(DbSession &session, const QString &table, const QString &bandId)
{
    const QString sql = QStringLiteral("SELECT COUNT(f.song_id) FROM %1 f INNER JOIN songs s "
                                       "ON s.id = f.song_id AND s.band_id = ? AND s.deleted = 0")
                            .arg(requireSqlIdentifier(table));
    return std::get<qint64>(session.queryValue(sql, {bandId})->variant());
}

} // namespace songFileRows
