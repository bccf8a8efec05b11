#pragma once

#include "common/async/task.h"
#include "records/song.h"

// How the song editor and the chart view save a song: the edit is merged into the row as it is
// now, so changes that arrived from the band while the editor was open survive.
class SongLocalEdit {
public:
    virtual ~SongLocalEdit() = default;

    // `before` is the song as the editor loaded it, `edited` the one the user saves; answers the
    // stored song. Nothing is written when the merge changes nothing. The repository's failures
    // (input limits, a song that no longer exists) reach the caller and nothing is written.
    virtual Task<Song> updateLocalEdit(Song before, Song edited) = 0;
};
