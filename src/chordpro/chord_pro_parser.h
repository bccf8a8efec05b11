#pragma once

#include "chordpro/chord_pro_song.h"
#include "chordpro/chord_pro_spans.h"

#include <QStringView>

// Parses chart text; never fails, every text yields a chart.
ChordProSong parseChordPro(QStringView text);

// The same chart as parseChordPro, with the spans of its lines and sections.
ChordProParse parseChordProWithOffsets(QStringView text);
