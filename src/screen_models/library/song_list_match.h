#pragma once

#include "records/song_summary.h"

#include <vector>

// How a newly emitted song list stands to the one before it: where each song of the old list
// stands in the new one when it comes back to search and sort as it did (the same title, artist,
// tags and time of change), and which songs of the new list came or changed, or moved alone
// among the others (they are prepared again).
struct SongListMatch {
    std::vector<int> kept;  // by place in the old list: the place in the new one, or -1
    std::vector<int> fresh; // places in the new list, ascending
};

// The library hands its lists in one order, so each song is looked for where the walk left off
// and one place on (past a song that went); only a walk that lost its way (two songs in a row not
// found there) looks songs up by id.
SongListMatch matchSongLists(const std::vector<SongSummary> &before, const std::vector<SongSummary> &after);
