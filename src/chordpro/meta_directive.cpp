/*
 * Moves the key directive along with the chords and writes top-level directives back as chart
 * text.
 */
#include "chordpro/meta_directive.h"

#include "chords/chord.h"

SongItemPtr MetaDirective::transpose(int semitones) const
{
    if (m_name != u"key" || !m_value || m_value->isEmpty())
        return shared_from_this();
    const Chord key = Chord::parse(*m_value);
    if (key.isRawText())
        return shared_from_this();
    // No as-written line is passed on, so the writer shows the moved value: Bb moved by 2 gives
    // {key: C}.
    return std::make_shared<const MetaDirective>(m_name, key.transpose(semitones).text());
}

void MetaDirective::writeChordPro(QString &buffer) const
{
    if (m_lineAsWritten) {
        buffer += *m_lineAsWritten;
        buffer += u'\n';
        return;
    }
    buffer += u'{';
    buffer += m_name;
    // An empty value still gets its colon, which keeps it distinct from none.
    if (m_value) {
        buffer += QStringLiteral(": ");
        buffer += *m_value;
    }
    buffer += QStringLiteral("}\n");
}

QString MetaDirective::toString() const
{
    return QStringLiteral("MetaDirective(") + m_name + QStringLiteral(", ") +
           (m_value ? *m_value : QStringLiteral("null")) + u')';
}
