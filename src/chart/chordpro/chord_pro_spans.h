#pragma once

#include "chart/chordpro/chord_pro_song.h"

#include <QList>
#include <optional>

// Where one model line sits in the chart text. Offsets and lengths count UTF-16 code units.
struct ChordProLineSpan {
    qsizetype start = 0;
    // The text line before its "\n", a trailing "\r" included.
    qsizetype length = 0;
    // A "\n" follows the line.
    bool hasNewline = false;

    qsizetype endIncludingNewline() const { return start + length + (hasNewline ? 1 : 0); }
};

// Where one section sits; one per Section, in the order of the sections.
struct ChordProSectionSpan {
    // The start directive's line; none for an implicit section.
    std::optional<ChordProLineSpan> start;
    // The end directive's line; none when something else closed the section, and always for an
    // implicit section.
    std::optional<ChordProLineSpan> end;
    // Index into the line spans of the section's first line (for an empty section, the index
    // the next line gets).
    qsizetype firstLine = 0;
    qsizetype lineCount = 0;
};

// The chart model plus the position of every model line and section. There is exactly one line
// span per model line, in reading order, so a line index means the same line everywhere.
struct ChordProParse {
    QList<ChordProLineSpan> lineSpans;
    QList<ChordProSectionSpan> sectionSpans;
    ChordProSong song;
};
