/*
 * Answers per-song file lookups, writes and watched queries for whichever table the derived class
 * passes in. Each method hands the database a closure that calls songFileRows with the session and
 * that table, and single rows come back as Ref through toRef. The database, clock and table must
 * outlive the repository, which owns none of them.
 */
#pragma once

#include "common/clock.h"
#include "data/db/app_database.h"
#include "data/files/song_file_rows.h"
#include "data/sqlite/watched_query_stream.h"
#include "records/field_times.h"

// The rows of one song-file table over the library; Interface is the table's repository
// interface and Ref its record.
template<typename Interface, typename Ref>
class SqliteSongScopedFileRepository : public Interface {
public:
    SqliteSongScopedFileRepository(AppDatabase &database, const Clock &clock, const TableSchema &table)
        : m_database(database), m_clock(clock), m_table(&table)
    {
    }

    Task<std::optional<Ref>> getForSong(QString songId) override
    {
        // The closure holds the table pointer and its own copy of the id, so it depends neither on
        // this nor on the parameter's lifetime.
        return m_database.run([table = m_table, songId](DbSession &session) -> std::optional<Ref> {
            auto row = songFileRows::get(session, *table, songId);
            if (!row)
                return std::nullopt;
            return toRef(*row);
        });
    }

    Task<> upsert(qint64 byteSize, QString fileName, QString songId) override
    {
        // The time is read here, before the work is handed to the database, so updatedAt marks the
        // call rather than the write.
        const SongFileRow row{songId, fileName, byteSize, wholeSecondNow(m_clock)};
        return m_database.run([table = m_table, row](DbSession &session) { songFileRows::upsert(session, *table, row); });
    }

    Task<> clear(QString songId) override
    {
        return m_database.run([table = m_table, songId](DbSession &session) { songFileRows::clear(session, *table, songId); });
    }

    Task<qint64> countForBand(QString bandId) override
    {
        return m_database.run(
            [table = m_table, bandId](DbSession &session) { return songFileRows::countForBand(session, *table, bandId); });
    }

    WatchedPtr<QSet<QString>> watchAllSongIds() override
    {
        return watchQuery(m_database, {m_table->name},
                          [table = m_table](DbSession &session) { return songFileRows::allSongIds(session, *table); });
    }

    Task<QSet<QString>> songIdsToKeep() override
    {
        return m_database.run([table = m_table](DbSession &session) { return songFileRows::songIdsToKeep(session, *table); });
    }

protected:
    // Drops the song id, so a caller that needs it must take it from the row.
    static Ref toRef(const SongFileRow &row) { return Ref(row.fileName, row.byteSize, row.updatedAt); }

    AppDatabase &m_database;
    const Clock &m_clock;
    const TableSchema *m_table;
};
