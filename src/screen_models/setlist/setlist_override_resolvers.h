#pragma once

#include "records/setlist_entry.h"
#include "records/song.h"
#include "records/song_summary.h"

#include <QString>
#include <optional>

class ChordProSong;
class SetlistPlayContext;

// What a song is played in: the set entry's override first, then the song row, then the chart's own
// directive (the first of each name). "Blank" is none or white space only.

// The summary's key when it is set and not empty; no chart directive is consulted.
std::optional<QString> effectiveSongKey(const SongSummary &summary);

// The current entry's key override, else the song's key, else the chart's "key", each when not blank.
std::optional<QString> resolveEffectiveKey(const SetlistPlayContext *context, const Song &song, const ChordProSong &chart);

// The current entry's tempo override, else the song's tempo, else the chart's "tempo" read as an
// integer. A tempo of 0 or below counts as none at each step: a metronome cannot run on it.
std::optional<qint64> resolveEffectiveTempo(const SetlistPlayContext *context, const Song &song, const ChordProSong &chart);

// The entry's capo override, else the chart's "capo" read as an integer, else 0; kept within 0..11.
int resolveCapoFret(const ChordProSong &chart, const SetlistEntry *entry);

// The capo the chart itself declares.
int resolveDeclaredCapoFret(const ChordProSong &chart);

// The chart's "time" as written, else "4/4".
QString resolveTimeSignature(const ChordProSong &chart);

// The time signature's text before its first "/" (all of it without one), trimmed, read as an
// integer; 4 when it is none.
int resolveBeatsPerBar(const ChordProSong &chart);
