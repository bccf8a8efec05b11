#include "chordpro/section.h"

QString Section::startDirectiveLine(SectionKind kind, const std::optional<QString> &label)
{
    QString out = QStringLiteral("{start_of_") + sectionKindWord(kind);
    if (label)
        out += QStringLiteral(": ") + *label;
    return out + u'}';
}

QString Section::endDirectiveLine(SectionKind kind)
{
    return QStringLiteral("{end_of_") + sectionKindWord(kind) + u'}';
}

SongItemPtr Section::transpose(int semitones) const
{
    QList<LinePtr> moved;
    moved.reserve(m_lines.size());
    for (const LinePtr &line : m_lines)
        moved.append(line->transpose(semitones));
    return std::make_shared<const Section>(m_kind, m_label, std::move(moved), m_startLineAsWritten);
}

void Section::writeChordPro(QString &buffer) const
{
    if (m_kind != SectionKind::none) {
        buffer += m_startLineAsWritten ? *m_startLineAsWritten : startDirectiveLine(m_kind, m_label);
        buffer += u'\n';
    }
    for (const LinePtr &line : m_lines)
        line->writeChordPro(buffer);
    if (m_kind != SectionKind::none) {
        buffer += endDirectiveLine(m_kind);
        buffer += u'\n';
    }
}
