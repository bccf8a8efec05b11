#pragma once

#include "data/repository/watched.h"
#include "records/setlist.h"
#include "records/song.h"

#include <QString>
#include <variant>
#include <vector>

class Repositories;

// One entry of a band's trash.
struct TrashedSong {
    Song song;
};
struct TrashedSetlist {
    Setlist setlist;
};
using TrashedItem = std::variant<TrashedSong, TrashedSetlist>;

// The band's trashed songs and setlists together, last trashed first, then by display name
// and id (code units, case-sensitive).
WatchedPtr<std::vector<TrashedItem>> watchTrash(Repositories &repositories, QString bandId);
// Whether the band's trash holds anything.
WatchedPtr<bool> watchTrashHasItems(Repositories &repositories, QString bandId);
