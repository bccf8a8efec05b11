/*
 * Builds a segment's text form, quoting the lyric without escaping it.
 */
#include "chordpro/chord_segment.h"

QString ChordSegment::toString() const
{
    return QStringLiteral("ChordSegment(") + (m_chord ? m_chord->toString() : QStringLiteral("null")) +
           QStringLiteral(", \"") + m_text + QStringLiteral("\")");
}
