#pragma once

#include "chart/chordpro/chord_segment.h"
#include "chart/chordpro/line.h"

#include <span>

// A line of lyrics with inline chords ("Hello [G]world"). Built by the parser, transposition and
// reference expansion into a chart storage, which holds its segments.
class LyricLine : public Line {
public:
    LyricLine(std::span<const ChordSegment> segments, bool hasChords)
        : m_segments(segments.data()), m_segmentCount(quint32(segments.size())), m_hasChords(hasChords)
    {
    }

    // In order; the texts keep the line's leading and trailing blanks.
    std::span<const ChordSegment> segments() const { return {m_segments, m_segmentCount}; }
    bool hasChords() const override { return m_hasChords; }

    const Line *transpose(ChartTransposition &transposition) const override;
    void writeChordPro(ChartTextWriter &out) const override;
    QString toString() const override;

    bool operator==(const LyricLine &other) const;

private:
    // A pointer and a count rather than a span: charts of many short lines hold many lines.
    const ChordSegment *m_segments;
    quint32 m_segmentCount;
    bool m_hasChords;
};
