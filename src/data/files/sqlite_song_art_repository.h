#pragma once

#include "data/files/sqlite_song_scoped_file_repository.h"
#include "data/repository/song_art_repository.h"

// The song_art rows.
class SqliteSongArtRepository final : public SqliteSongScopedFileRepository<SongArtRepository, SongArtRef> {
public:
    SqliteSongArtRepository(AppDatabase &database, const Clock &clock);
    // Out of line, so that the row code is compiled here alone, not in every holder.
    ~SqliteSongArtRepository() override;

    WatchedPtr<SongArtRefs> watchAll() override;
};
