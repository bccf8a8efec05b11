#pragma once

#include "chart/chordpro/chord_pro_song.h"
#include "screen_models/chart/render_row.h"

#include <QString>
#include <optional>
#include <vector>

// The song's facts that metadata references in the chart text ("%{title}") stand for.
struct ChartMetadata {
    QString title;
    QString artist;
    std::optional<QString> songKey;
    std::optional<int> tempo;
};

// The song with its metadata references expanded, as the chart draws it.
ChordProSong chartWithMetadata(const ChordProSong &song, const ChartMetadata &metadata);

// The rows of an expanded chart, in chart order. Section indices count every section; line
// indices count every model line, the comments that are not drawn included, so notes,
// highlights and edits keep their lines when comments are hidden. Comments inside tab sections
// are always drawn. Blank lines at either end of the chart make no rows.
std::vector<RenderRow> flattenChart(const ChordProSong &song, bool showComments);
