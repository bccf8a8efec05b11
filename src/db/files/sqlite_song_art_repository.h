#pragma once

#include "db/files/sqlite_song_scoped_file_repository.h"
#include "repository/song_art_repository.h"

// The song_art rows.
class SqliteSongArtRepository final : public SqliteSongScopedFileRepository<SongArtRepository, SongArtRef> {
public:
    SqliteSongArtRepository(AppDatabase &database, const Clock &clock)
        : SqliteSongScopedFileRepository(database, clock, tables::songArt())
    {
    }

    WatchedPtr<SongArtRefs> watchAll() override
    {
        return watchQuery(m_database, {m_table->name}, [table = m_table](DbSession &session) {
            SongArtRefs refs;
            for (const SongFileRow &row : songFileRows::all(session, *table))
                refs.emplace(row.songId, toRef(row));
            return refs;
        });
    }
};
