#include "data/sqlite/sqlite_song_repository.h"

#include "common/clock.h"
#include "common/errors.h"
#include "common/uuid.h"
#include "data/db/binary_collation.h"
#include "data/sqlite/row_values.h"
#include "data/sqlite/song_purge.h"
#include "data/sqlite/song_rows.h"
#include "data/sqlite/watched_query_stream.h"
#include "records/field_times.h"
#include "records/json_codec.h"
#include "records/sync_field_maps.h"

#include <algorithm>

using namespace song_rows;

namespace {

const TableSet kSongs{QStringLiteral("songs")};

// The band's live songs by title in byte order, ties in stored order. Ordered here, not by SQLite:
// its sorter would copy every row first (for whole songs, every chart, spilled to disk).
template<typename Record>
std::vector<Record> byTitle(std::vector<Record> records)
{
    std::stable_sort(records.begin(), records.end(),
                     [](const Record &a, const Record &b) { return precedesInBinaryCollation(a.title(), b.title()); });
    return records;
}

// A re-read hands on the summaries of the rows that did not change: the list's watchers tell
// unchanged songs by their shared fields, and the old list, let go on the UI thread, frees only
// what changed. `last` is the last read in the query's own order, which a re-read keeps; a song
// found elsewhere is looked up by id. Touched by the watched query alone, on the database worker.
std::vector<SongSummary> sharingUnchanged(std::vector<SongSummary> read, std::vector<SongSummary> &last)
{
    QHash<QString, std::size_t> byId; // made at the first song that is not where it was
    std::size_t next = 0;
    for (SongSummary &song : read) {
        std::optional<std::size_t> at;
        if (next < last.size() && last[next].id() == song.id()) {
            at = next;
        } else if (!last.empty()) {
            if (byId.isEmpty()) {
                byId.reserve(static_cast<qsizetype>(last.size()));
                for (std::size_t i = 0; i < last.size(); ++i)
                    byId.insert(last[i].id(), i);
            }
            if (const auto found = byId.constFind(song.id()); found != byId.constEnd())
                at = *found;
        }
        if (!at)
            continue;
        next = *at + 1;
        if (last[*at] == song)
            song = last[*at];
    }
    last = read;
    return read;
}

} // namespace

Task<std::optional<Song>> SqliteSongRepository::getById(QString id)
{
    return m_database.run([id](DbSession &session) { return songById(session, id); });
}

Task<std::vector<Song>> SqliteSongRepository::getByIds(QSet<QString> ids)
{
    if (ids.isEmpty())
        co_return std::vector<Song>();
    const QStringList list(ids.begin(), ids.end());
    auto unit = [list](DbSession &session) {
        return songsFromQuery(session, QStringLiteral("SELECT %1 FROM songs WHERE id IN (%2)").arg(songColumns(), placeholders(list.size())),
                              textArgs(list));
    };
    co_return co_await m_database.run(std::move(unit));
}

Task<std::optional<QDateTime>> SqliteSongRepository::latestUpdatedAt(QString bandId)
{
    return m_database.run([bandId](DbSession &session) {
        const std::optional<SqlValue> latest =
            session.queryValue(QStringLiteral("SELECT MAX(updated_at) FROM songs WHERE band_id = ? AND deleted = 0"), {bandId});
        if (!latest || latest->isNull())
            return std::optional<QDateTime>();
        return std::optional<QDateTime>(timeFromSeconds(std::get<qint64>(latest->variant())));
    });
}

WatchedPtr<std::vector<Song>> SqliteSongRepository::watchSongs(const QString &sqlAfterFrom, QString bandId)
{
    const QString sql = QStringLiteral("SELECT %1 FROM songs %2").arg(songColumns(), sqlAfterFrom);
    return watchQuery(m_database, kSongs, [sql, bandId](DbSession &session) { return songsFromQuery(session, sql, {bandId}); });
}

WatchedPtr<std::vector<Song>> SqliteSongRepository::watchAll(QString bandId)
{
    const QString sql = QStringLiteral("SELECT %1 FROM songs WHERE band_id = ? AND deleted = 0").arg(songColumns());
    return watchQuery(m_database, kSongs, [sql, bandId](DbSession &session) { return byTitle(songsFromQuery(session, sql, {bandId})); });
}

WatchedPtr<std::vector<SongSummary>> SqliteSongRepository::watchAllSummaries(QString bandId)
{
    // One query per band for all who watch its list at once (the Songs and Setlists tabs).
    if (WatchedPtr<std::vector<SongSummary>> shared = m_summaries.value(bandId).lock())
        return shared;
    const QString sql = QStringLiteral("SELECT %1 FROM songs WHERE band_id = ? AND deleted = 0").arg(summaryColumns());
    auto last = std::make_shared<std::vector<SongSummary>>();
    WatchedPtr<std::vector<SongSummary>> watched = watchQuery(m_database, kSongs, [sql, bandId, last](DbSession &session) {
        return byTitle(sharingUnchanged(summariesFromQuery(session, sql, {bandId}), *last));
    });
    m_summaries.insert(bandId, watched);
    return watched;
}

WatchedPtr<std::optional<Song>> SqliteSongRepository::watchById(QString id)
{
    return watchQuery(m_database, kSongs, [id](DbSession &session) { return songById(session, id); });
}

WatchedPtr<std::vector<Song>> SqliteSongRepository::watchDeleted(QString bandId)
{
    return watchSongs(QStringLiteral("WHERE band_id = ? AND deleted = 1 ORDER BY updated_at DESC, title, id"), std::move(bandId));
}

WatchedPtr<qint64> SqliteSongRepository::watchDeletedCount(QString bandId)
{
    return watchQuery(m_database, kSongs, [bandId](DbSession &session) {
        const std::optional<SqlValue> count =
            session.queryValue(QStringLiteral("SELECT COUNT(id) FROM songs WHERE band_id = ? AND deleted = 1"), {bandId});
        return count ? std::get<qint64>(count->variant()) : qint64(0);
    });
}

Task<Song> SqliteSongRepository::create(NewSong fields)
{
    const Song song = newSongRecord(m_newId(), fields, wholeSecondNow(m_clock), false);
    auto unit = [song](DbSession &session) { insertSong(session, song, true); };
    co_await m_database.run(std::move(unit));
    co_return song;
}

namespace {

// "title = ?, ..." of the fields a save writes.
QString savedAssignments()
{
    QStringList assignments;
    for (const SongField *field : savedSongFields())
        assignments << QStringLiteral("%1 = ?").arg(QLatin1String(field->column));
    return assignments.join(QStringLiteral(", "));
}

// Writes every field a save writes into the song's row and marks it pending; the rows changed.
qint64 writeSong(DbSession &session, const Song &song)
{
    static const QString sql = QStringLiteral("UPDATE songs SET %1, pending_sync = 1 WHERE id = ?").arg(savedAssignments());
    SqlArgs values = savedSongValues(song);
    values.push_back(song.id());
    return session.write(kSongs, sql, values);
}

} // namespace

Task<Song> SqliteSongRepository::update(Song record)
{
    const QDateTime now = wholeSecondNow(m_clock);
    const Song song = preparedSong(record).copyWith({.updatedAt = now});
    auto unit = [song](DbSession &session) { return writeSong(session, song); };
    const qint64 changed = co_await m_database.run(std::move(unit));
    // The row was purged meanwhile (by sync): saying "saved" would lose the edit.
    if (changed == 0)
        throw StateError(QStringLiteral("This song no longer exists, so the changes could not be saved."));
    co_return song;
}

Task<std::optional<Song>> SqliteSongRepository::updateIfUnchanged(Song expected, Song record)
{
    const QDateTime now = wholeSecondNow(m_clock);
    const Song song = preparedSong(record).copyWith({.updatedAt = now});
    // One unit on the database's one connection: nothing writes between the look and the write.
    auto unit = [song, expected](DbSession &session) {
        const std::optional<Song> current = songById(session, song.id());
        if (!current)
            throw StateError(QStringLiteral("This song no longer exists, so the changes could not be saved."));
        if (!jsonDeepEqual(songToFields(*current), songToFields(expected)))
            return false;
        writeSong(session, song);
        return true;
    };
    const bool written = co_await m_database.run(std::move(unit));
    co_return written ? std::optional<Song>(song) : std::nullopt;
}

Task<> SqliteSongRepository::stampRow(QString id, QString updatedBy, QString assignments, SqlArgs values)
{
    const qint64 now = secondsOf(wholeSecondNow(m_clock));
    values.insert(values.end(), {now, updatedBy, now, id});
    const QString sql = QStringLiteral("UPDATE songs SET %1updated_at = ?, updated_by = ?, chart_updated_at = ?, "
                                       "pending_sync = 1 WHERE id = ?")
                            .arg(assignments);
    auto unit = [sql, values](DbSession &session) { session.write(kSongs, sql, values); };
    co_await m_database.run(std::move(unit));
}

Task<> SqliteSongRepository::softDelete(QString id, QString updatedBy)
{
    return stampRow(std::move(id), std::move(updatedBy), QStringLiteral("deleted = 1, "), {});
}

Task<> SqliteSongRepository::restore(QString id, QString updatedBy)
{
    return stampRow(std::move(id), std::move(updatedBy), QStringLiteral("deleted = 0, "), {});
}

Task<> SqliteSongRepository::setChartIsPdf(QString id, QString updatedBy, bool chartIsPdf)
{
    return stampRow(std::move(id), std::move(updatedBy), QStringLiteral("chart_is_pdf = ?, "), {chartIsPdf});
}

Task<> SqliteSongRepository::purge(QString id)
{
    return purgeMany({id});
}

Task<> SqliteSongRepository::purgeMany(QStringList ids)
{
    if (ids.isEmpty())
        co_return;
    const std::optional<QString> owner = m_ownerUid();
    const qint64 nowMillis = m_clock.nowUtcMillis();
    auto unit = [ids, owner, nowMillis](DbSession &session) { purgeSongsIn(session, ids, owner, nowMillis); };
    co_await m_database.run(std::move(unit));
}
