#include "chordpro/tab_line.h"

LinePtr TabLine::transpose(int) const
{
    // Chords written inside a tab block are never moved.
    return shared_from_this();
}

void TabLine::writeChordPro(QString &buffer) const
{
    buffer += m_text;
    buffer += u'\n';
}

QString TabLine::toString() const
{
    return QStringLiteral("TabLine(") + m_text + u')';
}
