#pragma once

#include "records/song_summary.h"

#include <QHash>
#include <QString>
#include <vector>

// The band's songs by id, rebuilt from each emission of the watched song list.
inline QHash<QString, SongSummary> songsById(const std::vector<SongSummary> &songs)
{
    QHash<QString, SongSummary> byId;
    byId.reserve(static_cast<qsizetype>(songs.size()));
    for (const SongSummary &song : songs)
        byId.insert(song.id(), song);
    return byId;
}
