#pragma once

#include "chart/chordpro/chord_pro_song.h"
#include "chart/chordpro/chord_pro_spans.h"

#include <QString>
#include <QStringView>

// Parses chart text; never fails, every text yields a chart. The chart's lines show the text they
// were parsed from: a QString that holds its own characters is shared, any other text is copied.
ChordProSong parseChordPro(const QString &text);
ChordProSong parseChordPro(QStringView text);

// The same chart as parseChordPro, with the spans of its lines and sections.
ChordProParse parseChordProWithOffsets(const QString &text);
ChordProParse parseChordProWithOffsets(QStringView text);
