#pragma once

#include "data/db/db_session.h"
#include "data/db/tables.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

// The statements of a song-file table (pdf_charts, song_art) on the database worker; rows
// read by name through the table's row records.
struct SongFileRow {
    QString songId;
    QString fileName;
    qint64 byteSize = 0;
    QDateTime updatedAt;
};

namespace songFileRows {
std::optional<SongFileRow> get(DbSession &session, const TableSchema &table, const QString &songId);
std::vector<SongFileRow> all(DbSession &session, const TableSchema &table);
QSet<QString> allSongIds(DbSession &session, const TableSchema &table);
// The song ids of every row, read from the table and never from its index, after SQLite's
// integrity check of the table (which also compares its index with it) passed; throws
// UnsureKeepList when it did not, or when a newer version of the schema wrote the library.
QSet<QString> songIdsToKeep(DbSession &session, const TableSchema &table);
void upsert(DbSession &session, const TableSchema &table, const SongFileRow &row);
void clear(DbSession &session, const TableSchema &table, const QString &songId);
qint64 countForBand(DbSession &session, const TableSchema &table, const QString &bandId);
} // namespace songFileRows
