/*
 * Compares chord segments by content and renders them as text.
 */
#include "chart/chordpro/chord_segment.h"

#include <type_traits>

// Segments live in blocks that are released without destructors.
static_assert(std::is_trivially_destructible_v<ChordSegment>);

bool ChordSegment::operator==(const ChordSegment &other) const
{
    // Two present chords compare by value, so separately stored ones can match; otherwise the
    // pointers are equal only when both are null.
    const bool sameChord = m_chord && other.m_chord ? *m_chord == *other.m_chord : m_chord == other.m_chord;
    return sameChord && m_text == other.m_text;
}

QString ChordSegment::toString() const
{
    QString out = QStringLiteral("ChordSegment(") + (m_chord ? m_chord->toString() : QStringLiteral("null"));
    out += u", \"";
    out += m_text;
    out += u"\")";
    return out;
}
