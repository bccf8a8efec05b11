/*
 * Turns a parsed chart into plain text that golden files can be compared with. The song's items
 * come first, in order, followed by the line spans, the section spans and the metadata. Small
 * helpers write absent values as null and make carriage returns and tabs visible.
 */
#include "chart_dump.h"

#include "chart/chordpro/comment_line.h"
#include "chart/chordpro/meta_directive.h"

namespace {

QString quoted(const std::optional<QString> &text)
{
    // The quotes keep a label that reads null apart from a missing one, which is written bare.
    return text ? u'"' + *text + u'"' : QStringLiteral("null");
}

QString lineSpanText(const ChordProLineSpan &span)
{
    return QStringLiteral("(%1, %2, %3)").arg(span.start).arg(span.length).arg(span.hasNewline ? "newline" : "end");
}

QString optionalSpanText(const std::optional<ChordProLineSpan> &span)
{
    return span ? lineSpanText(*span) : QStringLiteral("null");
}

// Control characters would make the golden files unreadable.
QString visible(QString text)
{
    return text.replace(u'\r', QStringLiteral("\\r")).replace(u'\t', QStringLiteral("\\t"));
}

} // namespace

QString dumpChart(const ChordProParse &parse)
{
    QString out;
    out += QStringLiteral("hasChords: %1\n").arg(parse.song.hasChords() ? "true" : "false");
    out += QStringLiteral("items:\n");
    // Runs on across sections and skips directives, so [n] here can be looked up as [n] under
    // lineSpans.
    qsizetype lineIndex = 0;
    for (const SongItemPtr &item : parse.song.items()) {
        if (const auto *directive = dynamic_cast<const MetaDirective *>(item.get())) {
            out += QStringLiteral("  ") + visible(directive->toString()) + u'\n';
            continue;
        }
        // The cast to a reference throws std::bad_cast for an item that is neither a directive nor
        // a section, so a new kind of item cannot slip through unprinted.
        const auto &section = dynamic_cast<const Section &>(*item);
        out += QStringLiteral("  Section(%1, label: %2").arg(toString(section.kind()), visible(quoted(section.labelText())));
        if (section.delegate())
            out += QStringLiteral(", delegate: ") + section.delegate()->toString();
        out += QStringLiteral(")\n");
        for (const Line *line : section.lines()) {
            out += QStringLiteral("    [%1] ").arg(lineIndex++) + visible(line->toString());
            if (const auto *comment = dynamic_cast<const CommentLine *>(line))
                out += u' ' + toString(comment->style());
            out += u'\n';
        }
    }
    out += QStringLiteral("lineSpans:\n");
    for (qsizetype i = 0; i < parse.lineSpans.size(); ++i)
        out += QStringLiteral("  [%1] %2\n").arg(i).arg(lineSpanText(parse.lineSpans[i]));
    out += QStringLiteral("sectionSpans:\n");
    for (const ChordProSectionSpan &span : parse.sectionSpans) {
        out += QStringLiteral("  start %1, end %2, firstLine %3, lineCount %4\n")
                   .arg(optionalSpanText(span.start), optionalSpanText(span.end))
                   .arg(span.firstLine)
                   .arg(span.lineCount);
    }
    out += QStringLiteral("metadata:\n");
    // Held in a local so that both iterators belong to one map. QMap runs in key order, which
    // keeps the output the same from run to run.
    const QMap<QString, QString> metadata = parse.song.metadata();
    for (auto it = metadata.cbegin(); it != metadata.cend(); ++it)
        out += QStringLiteral("  %1 = \"%2\"\n").arg(it.key(), visible(it.value()));
    return out;
}
