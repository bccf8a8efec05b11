#pragma once

#include "records/setlist_entry.h"
#include "records/song_summary.h"

#include <QString>
#include <vector>

// One part of a set entry's metadata line; an overridden part is drawn in the accent colour.
struct EntryMetadataSegment {
    QString text;
    bool overridden = false;
    bool operator==(const EntryMetadataSegment &) const = default;
};

// Key, capo and tempo of a song entry, each only when there is something to show, joined by " · "
// when drawn: the key (the song's, or the song's " → " the override), "Capo " and the fret of a capo
// override, and the tempo in bpm (the override's, else the song's). A tempo of 0 or below is none.
std::vector<EntryMetadataSegment> entryMetadataSegments(const SongSummary &song, const SetlistEntry &entry);
