/*
 * Gives a directive back as chart text, either the line as it stood or a rebuilt "{name: value}",
 * and on transposition answers with a moved key directive, or with nullptr for no change.
 */
#include "chart/chordpro/meta_directive.h"

#include "chart/chordpro/chart_text_writer.h"
#include "chart/chordpro/chart_transposition.h"
#include "chart/chords/chord.h"

SongItemPtr MetaDirective::transpose(ChartTransposition &transposition) const
{
    if (m_name != u"key" || !m_value || m_value->isEmpty())
        return nullptr;
    // A value that does not parse as a chord comes back as raw text; there is no note to move, so
    // the directive stays.
    const Chord key = Chord::parse(*m_value);
    if (key.isRawText())
        return nullptr;
    return transposition.directive(m_name, key.transpose(transposition.semitones()).text());
}

void MetaDirective::writeChordPro(ChartTextWriter &out) const
{
    if (m_lineAsWritten) {
        out += *m_lineAsWritten;
        out += u'\n';
        return;
    }
    out += u'{';
    out += m_name;
    if (m_value) {
        out += u": ";
        out += *m_value;
    }
    out += u"}\n";
}

QString MetaDirective::toString() const
{
    QString out = QStringLiteral("MetaDirective(") + m_name + QStringLiteral(", ");
    out += m_value ? *m_value : QStringView(u"null");
    out += u')';
    return out;
}
