#include "chart/chordpro/tab_line.h"

#include "chart/chordpro/chart_text_writer.h"

const Line *TabLine::transpose(ChartTransposition &) const
{
    // Chords written inside a tab block are never moved.
    return nullptr;
}

void TabLine::writeChordPro(ChartTextWriter &out) const
{
    out += m_text;
    out += u'\n';
}

QString TabLine::toString() const
{
    QString out = QStringLiteral("TabLine(");
    out += m_text;
    out += u')';
    return out;
}
