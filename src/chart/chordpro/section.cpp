/*
 * Writes a section back as chart text and builds its transposed copy. The two functions that
 * return a QString run the append functions on a writer of their own, so the format of a directive
 * line is set in one place. Transposition passes each line to the ChartTransposition and makes a
 * new section only if one comes back changed.
 */
#include "chart/chordpro/section.h"

#include "chart/chordpro/chart_text_writer.h"
#include "chart/chordpro/chart_transposition.h"

#include <vector>

QString Section::startDirectiveLine(SectionKind kind, std::optional<QStringView> label, std::optional<QStringView> delegate)
{
    ChartTextWriter out;
    appendStartDirectiveLine(out, kind, label, delegate);
    return out.take();
}

QString Section::endDirectiveLine(SectionKind kind, std::optional<QStringView> delegate)
{
    ChartTextWriter out;
    appendEndDirectiveLine(out, kind, delegate);
    return out.take();
}

void Section::appendStartDirectiveLine(ChartTextWriter &out, SectionKind kind, std::optional<QStringView> label,
                                       std::optional<QStringView> delegate)
{
    out += u"{start_of_";
    if (delegate)
        out += *delegate;
    else
        out += sectionKindWord(kind);
    // An empty label still writes the colon and the blank; only a missing one leaves them out.
    if (label) {
        out += u": ";
        out += *label;
    }
    out += u'}';
}

void Section::appendEndDirectiveLine(ChartTextWriter &out, SectionKind kind, std::optional<QStringView> delegate)
{
    out += u"{end_of_";
    if (delegate)
        out += *delegate;
    else
        out += sectionKindWord(kind);
    out += u'}';
}

SongItemPtr Section::transpose(ChartTransposition &transposition) const
{
    const std::span<const Line *const> lines = this->lines();
    std::vector<const Line *> moved;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line *line = transposition.line(*lines[i]);
        // An empty vector means that no line has moved yet. If the third of four lines is the
        // first to move, lines one and two are copied in by pointer, and the fourth is then added
        // whether it moves or not.
        if (line == lines[i] && moved.empty())
            continue;
        if (moved.empty()) {
            // The first moved line: the lines before it are shared as they are.
            moved.reserve(lines.size());
            moved.assign(lines.begin(), lines.begin() + qsizetype(i));
        }
        moved.push_back(line);
    }
    if (moved.empty())
        return nullptr;
    return transposition.section(*this, moved);
}

void Section::writeChordPro(ChartTextWriter &out) const
{
    if (m_kind != SectionKind::none) {
        if (m_startLineAsWritten)
            out += *m_startLineAsWritten;
        else
            appendStartDirectiveLine(out, m_kind, m_label);
        out += u'\n';
    }
    for (const Line *line : lines())
        line->writeChordPro(out);
    if (m_kind != SectionKind::none) {
        appendEndDirectiveLine(out, m_kind, m_delegate);
        out += u'\n';
    }
}
