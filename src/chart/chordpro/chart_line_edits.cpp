/*
 * Edits single lines of a chart text by offset or parsed span. Each edit first checks its
 * position, then changes a copy and returns it, so spans of the old text do not fit the result and
 * must be parsed anew before the next edit.
 */
#include "chart/chordpro/chart_line_edits.h"

#include "common/errors.h"

namespace {

void requireOffset(const QString &text, qsizetype offset)
{
    if (offset < 0 || offset > text.size())
        throw ArgumentError(QStringLiteral("Offset %1 is outside a chart of %2 characters").arg(offset).arg(text.size()));
}

void requireSpan(const QString &text, const ChordProLineSpan &span)
{
    // The end is checked before the character at the newline's place is read, which keeps that
    // index inside the text.
    if (span.start < 0 || span.length < 0 || span.endIncludingNewline() > text.size() ||
        (span.hasNewline && text[span.start + span.length] != u'\n'))
        throw ArgumentError(QStringLiteral("Line span at %1 does not fit the chart text").arg(span.start));
}

} // namespace

QString insertLineBefore(const QString &text, qsizetype offset, const QString &line)
{
    requireOffset(text, offset);
    QString out = text;
    return out.insert(offset, line + u'\n');
}

QString insertLineAfter(const QString &text, const ChordProLineSpan &span, const QString &line)
{
    requireSpan(text, span);
    // For "a\nb" with the span on "b", which has no newline, inserting "c" adds "\nc\n" and gives
    // "a\nb\nc\n".
    const QString inserted = (span.hasNewline ? QString() : QStringLiteral("\n")) + line + u'\n';
    QString out = text;
    return out.insert(span.endIncludingNewline(), inserted);
}

QString replaceLine(const QString &text, const ChordProLineSpan &span, const QString &line)
{
    requireSpan(text, span);
    QString out = text;
    return out.replace(span.start, span.length, line);
}

QString deleteLine(const QString &text, const ChordProLineSpan &span)
{
    requireSpan(text, span);
    QString out = text;
    return out.remove(span.start, span.endIncludingNewline() - span.start);
}
