#pragma once

#include "chart/chordpro/chord_pro_song.h"
#include "chart/chords/chord.h"
#include <vector>

// The distinct chords of a chart as the chart view shows them: moved by (declaredCapo - capo),
// in order of first appearance in the sections' lyric lines; raw-text chords are left out.
std::vector<Chord> uniqueDisplayedChords(const ChordProSong &song, int capo, int declaredCapo);
