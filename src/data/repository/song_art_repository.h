#pragma once

#include "data/repository/song_scoped_file_repository.h"

#include <map>

using SongArtRefs = std::map<QString, SongArtRef>;

// The rows of the songs' art pictures.
class SongArtRepository : public SongScopedFileRepository<SongArtRef> {
public:
    // Every art row by song id, all bands together.
    virtual WatchedPtr<SongArtRefs> watchAll() = 0;
};
