#pragma once

#include "chart/chords/chord.h"

#include <QString>
#include <QStringView>

// A chord and the lyric text that follows it up to the next chord. Only the first segment of
// a line can lack a chord. Both point into the storage of the line that holds the segment.
class ChordSegment {
public:
    ChordSegment(const Chord *chord, QStringView text) : m_chord(chord), m_text(text) {}
    // A view into a temporary would dangle.
    ChordSegment(const Chord *, QString &&) = delete;

    // Null when the segment has no chord.
    const Chord *chord() const { return m_chord; }
    // May be empty: "[G][C]" gives two segments without text.
    QStringView text() const { return m_text; }

    // Chords equal (or both absent) and texts equal.
    bool operator==(const ChordSegment &other) const;

    // 'ChordSegment(' chord ', "' text '")', the chord written "null" when there is none.
    QString toString() const;

private:
    const Chord *m_chord;
    QStringView m_text;
};
