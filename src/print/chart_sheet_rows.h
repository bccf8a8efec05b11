#pragma once

#include "chart/chordpro/chord_pro_song.h"
#include "print/chart_sheet_items.h"

#include <QString>
#include <optional>

// What the chart sheet prints besides the chart itself.
struct ChartSheetSongFields {
    QString title;
    QString artist;
    std::optional<QString> key;
    std::optional<qint64> tempo;
};

// The chart's sections as sheet items: labels, chord-over-lyric pairs, comments, tab lines
// and blanks, with metadata references expanded and chords moved down by chordShift.
ChartSheetItems buildChartSheetRows(const ChordProSong &song, const ChartSheetSongFields &fields, int chordShift,
                                    bool showChords, bool showComments);

// "Key G · 120 bpm · Capo 2", each part only when present.
QString chartSheetMeta(int capo, const std::optional<QString> &key, std::optional<qint64> tempo);
