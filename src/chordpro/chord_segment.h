#pragma once

#include "chords/chord.h"

#include <QString>
#include <optional>

// A chord and the lyric text that follows it up to the next chord. Only the first segment of
// a line can lack a chord.
class ChordSegment {
public:
    ChordSegment(std::optional<Chord> chord, QString text) : m_chord(std::move(chord)), m_text(std::move(text)) {}

    const std::optional<Chord> &chord() const { return m_chord; }
    // May be empty: "[G][C]" gives two segments without text.
    const QString &text() const { return m_text; }

    bool operator==(const ChordSegment &other) const { return m_chord == other.m_chord && m_text == other.m_text; }

    // 'ChordSegment(' chord ', "' text '")', the chord written "null" when there is none.
    QString toString() const;

private:
    std::optional<Chord> m_chord;
    QString m_text;
};
