#pragma once

#include "db/db_session.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

// The statements of a song-file table (pdf_charts, song_art) on the database worker.
struct SongFileRow {
    QString songId;
    QString fileName;
    qint64 byteSize = 0;
    QDateTime updatedAt;
};

namespace songFileRows {
std::optional<SongFileRow> get(DbSession &session, const QString &table, const QString &songId);
std::vector<SongFileRow> all(DbSession &session, const QString &table);
QSet<QString> allSongIds(DbSession &session, const QString &table);
void upsert(DbSession &session, const QString &table, const SongFileRow &row);
void clear(DbSession &session, const QString &table, const QString &songId);
qint64 countForBand(DbSession &session, const QString &table, const QString &bandId);
} // namespace songFileRows
