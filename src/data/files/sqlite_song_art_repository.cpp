/*
 * Supplies the shared song-file row code with the song art table and adds a watched read of its
 * rows keyed by song id.
 */
#include "data/files/sqlite_song_art_repository.h"

SqliteSongArtRepository::SqliteSongArtRepository(AppDatabase &database, const Clock &clock)
    : SqliteSongScopedFileRepository(database, clock, tables::songArt())
{
}

SqliteSongArtRepository::~SqliteSongArtRepository() = default;

WatchedPtr<SongArtRefs> SqliteSongArtRepository::watchAll()
{
    // Captures the table pointer, not this, so running the query never touches the repository.
    return watchQuery(m_database, {m_table->name}, [table = m_table](DbSession &session) {
        SongArtRefs refs;
        for (const SongFileRow &row : songFileRows::all(session, *table))
            refs.emplace(row.songId, toRef(row));
        return refs;
    });
}
