/*
 * Changes where sections begin and end in the chart text by replacing, inserting or deleting
 * directive lines at given offsets. The spans describe the text as passed in and are not updated
 * by an edit, so a function that makes two edits starts with the one further down. For the same
 * reason the result needs fresh spans before the next call.
 */
#include "chart/chordpro/section_edits.h"

#include "chart/chordpro/chart_line_edits.h"
#include "chart/chordpro/section_start.h"
#include "common/errors.h"
#include "common/text.h"

namespace {

const ChordProLineSpan &lineSpanAt(const QList<ChordProLineSpan> &lineSpans, qsizetype index)
{
    if (index < 0 || index >= lineSpans.size())
        throw ArgumentError(QStringLiteral("Line %1 is outside a chart of %2 lines").arg(index).arg(lineSpans.size()));
    return lineSpans[index];
}

// Places the end line so that the section holds lineCount lines.
QString placeEndLine(const QString &text, const Section &section, const ChordProSectionSpan &sectionSpan,
                     const QList<ChordProLineSpan> &lineSpans, qsizetype lineCount)
{
    const QString endLine = Section::endDirectiveLine(section.kind(), section.delegate());
    // The end goes after the last line held: with firstLine 4 and lineCount 3 that is index 6.
    if (lineCount > 0)
        return insertLineAfter(text, lineSpanAt(lineSpans, sectionSpan.firstLine + lineCount - 1), endLine);
    // No lines: the end follows the start line directly or, without one, stands before the line at
    // firstLine.
    if (sectionSpan.start)
        return insertLineAfter(text, *sectionSpan.start, endLine);
    return insertLineBefore(text, lineSpanAt(lineSpans, sectionSpan.firstLine).start, endLine);
}

// A delegate block that stays a tab keeps its notation, so that its end line still closes it.
std::optional<QStringView> delegateKept(const QString &text, const ChordProSectionSpan &section, SectionKind kind)
{
    if (!section.start || kind != SectionKind::tab)
        return std::nullopt;
    const QStringView startLine = QStringView(text).sliced(section.start->start, section.start->length);
    const std::optional<SectionStart> start = sectionStartOfLine(trimTextView(startLine));
    return start ? start->delegate : std::nullopt;
}

} // namespace

QString setSectionLabel(const QString &text, const ChordProSectionSpan &section, SectionKind kind,
                        const std::optional<QString> &label)
{
    if (!section.start)
        return text;
    return replaceLine(text, *section.start, Section::startDirectiveLine(kind, label, delegateKept(text, section, kind)));
}

QString retagSection(const QString &text, const ChordProSectionSpan &section, SectionKind kind,
                     const std::optional<QString> &label)
{
    // Taken from text, which stays unchanged while out is edited, so both directive lines name the
    // same notation.
    const std::optional<QStringView> delegate = delegateKept(text, section, kind);
    // The end line first, so that the start line's offsets stay valid.
    QString out = text;
    if (section.end)
        out = replaceLine(out, *section.end, Section::endDirectiveLine(kind, delegate));
    if (section.start)
        out = replaceLine(out, *section.start, Section::startDirectiveLine(kind, label, delegate));
    return out;
}

QString removeSection(const QString &text, const ChordProSectionSpan &section)
{
    QString out = text;
    // End before start here too: deleting the start line first would shift the end line's offsets.
    if (section.end)
        out = deleteLine(out, *section.end);
    if (section.start)
        out = deleteLine(out, *section.start);
    return out;
}

QString resizeSection(const QString &text, const Section &section, const ChordProSectionSpan &sectionSpan,
                      const QList<ChordProLineSpan> &lineSpans, qsizetype lineCount)
{
    if (lineCount < 0)
        throw ArgumentError(QStringLiteral("A section cannot hold %1 lines").arg(lineCount));
    if (lineCount == sectionSpan.lineCount)
        return text;
    if (!sectionSpan.end)
        return placeEndLine(text, section, sectionSpan, lineSpans, lineCount);
    // The edit further down the text goes first, so that the other offsets stay valid.
    if (lineCount > sectionSpan.lineCount) {
        // The new end lies below the old one, so inserting it leaves the old one's offsets valid.
        // Shrinking is the reverse: the old end is deleted first, since the new place is above it.
        const QString placed = placeEndLine(text, section, sectionSpan, lineSpans, lineCount);
        return deleteLine(placed, *sectionSpan.end);
    }
    return placeEndLine(deleteLine(text, *sectionSpan.end), section, sectionSpan, lineSpans, lineCount);
}

QString wrapLinesInSection(const QString &text, const QList<ChordProLineSpan> &lineSpans, qsizetype first,
                           qsizetype count, SectionKind kind, const std::optional<QString> &label)
{
    if (count < 1)
        throw ArgumentError(QStringLiteral("A new section needs at least one line, not %1").arg(count));
    // Both spans are looked up before any edit, so a bad range throws first; for first 2 and count
    // 3 the last index is 4.
    const ChordProLineSpan &last = lineSpanAt(lineSpans, first + count - 1);
    const ChordProLineSpan &firstSpan = lineSpanAt(lineSpans, first);
    const QString withEnd = insertLineAfter(text, last, Section::endDirectiveLine(kind));
    return insertLineBefore(withEnd, firstSpan.start, Section::startDirectiveLine(kind, label));
}

qsizetype sectionIndexForLine(const QList<ChordProSectionSpan> &sectionSpans, qsizetype line)
{
    for (qsizetype i = 0; i < sectionSpans.size(); ++i) {
        const ChordProSectionSpan &span = sectionSpans[i];
        // The range is half open: firstLine 5 with lineCount 3 holds 5, 6 and 7, and a section of
        // no lines holds none.
        if (span.firstLine <= line && line < span.firstLine + span.lineCount)
            return i;
    }
    // For an empty list the 0 is no valid index, so the caller must check the list before using
    // it.
    return sectionSpans.isEmpty() ? 0 : sectionSpans.size() - 1;
}
