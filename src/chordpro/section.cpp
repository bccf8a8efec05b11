/*
 * Transposes a section and writes it out between its start and end directives. Lines do their own
 * writing, while their transposition goes through the ChartTransposition passed in.
 */
#include "chordpro/section.h"

#include "chordpro/chart_text_writer.h"
#include "chordpro/chart_transposition.h"

QString Section::startDirectiveLine(SectionKind kind, const std::optional<QString> &label)
{
    ChartTextWriter out;
    appendStartDirectiveLine(out, kind, label);
    return out.take();
}

QString Section::endDirectiveLine(SectionKind kind)
{
    ChartTextWriter out;
    appendEndDirectiveLine(out, kind);
    return out.take();
}

void Section::appendStartDirectiveLine(ChartTextWriter &out, SectionKind kind, const std::optional<QString> &label)
{
    out += u"{start_of_";
    out += sectionKindWord(kind);
    // An empty label still writes ": ", unlike a missing one.
    if (label) {
        out += u": ";
        out += *label;
    }
    out += u'}';
}

void Section::appendEndDirectiveLine(ChartTextWriter &out, SectionKind kind)
{
    out += u"{end_of_";
    out += sectionKindWord(kind);
    out += u'}';
}

SongItemPtr Section::transpose(ChartTransposition &transposition) const
{
    QList<LinePtr> moved;
    bool anyMoved = false;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        LinePtr line = transposition.line(m_lines[i]);
        // The same pointer means an unchanged line. After the first move, unchanged lines must be
        // appended as well, or they would be lost: if only B of A, B, C moves, A comes from mid(0,
        // 1), then B and C are appended in turn.
        if (line == m_lines[i] && !anyMoved)
            continue;
        if (!anyMoved) {
            // The first moved line: the lines before it are shared as they are.
            moved.reserve(m_lines.size());
            moved.append(m_lines.mid(0, i));
            anyMoved = true;
        }
        moved.append(std::move(line));
    }
    // Null, not this section, reports that nothing moved.
    if (!anyMoved)
        return nullptr;
    return std::make_shared<const Section>(m_kind, m_label, std::move(moved), m_startLineAsWritten);
}

void Section::writeChordPro(ChartTextWriter &out) const
{
    // An implicit section has no directives, so only its lines are written.
    if (m_kind != SectionKind::none) {
        if (m_startLineAsWritten)
            out += *m_startLineAsWritten;
        else
            appendStartDirectiveLine(out, m_kind, m_label);
        out += u'\n';
    }
    for (const LinePtr &line : m_lines)
        line->writeChordPro(out);
    if (m_kind != SectionKind::none) {
        appendEndDirectiveLine(out, m_kind);
        out += u'\n';
    }
}
