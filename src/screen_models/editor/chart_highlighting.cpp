/*
 * Styles a single chart line, with one flag carried from line to line: whether a tab block is
 * open. Inside a block only the end directive gets a span. Outside, the line is tried as a
 * directive, then as a section label, and only then scanned for bracket runs, so a directive line
 * gets no chord spans.
 */
#include "screen_models/editor/chart_highlighting.h"

#include "chart/chordpro/bracket_label.h"
#include "chart/chordpro/directive_names.h"
#include "common/text.h"

namespace {

bool isSectionDirective(QStringView canonical)
{
    static constexpr QStringView kSectionNames[] = {
        u"start_of_verse", u"start_of_chorus", u"start_of_bridge", u"start_of_tab", u"start_of_grid",
        u"end_of_verse",   u"end_of_chorus",   u"end_of_bridge",   u"end_of_tab",   u"end_of_grid",
    };
    for (QStringView name : kSectionNames) {
        if (canonical == name)
            return true;
    }
    return false;
}

bool isCommentDirective(QStringView canonical)
{
    return canonical == u"comment" || canonical == u"comment_italic" || canonical == u"comment_box";
}

} // namespace

HighlightedChartLine highlightChartLine(QStringView line, bool inTabBlock)
{
    HighlightedChartLine result{{}, inTabBlock};
    const QStringView trimmed = trimTextView(line);
    const qsizetype length = line.size();
    // A cheap test first: only a line that starts with "{" can be a directive line.
    const std::optional<QString> name = trimmed.startsWith(u'{') ? directiveRawName(trimmed) : std::nullopt;
    const QString canonical = name ? canonicalDirectiveName(*name) : QString();

    if (inTabBlock) {
        if (canonical == u"end_of_tab") {
            // Spans count from the untrimmed line, so surrounding white space is styled too.
            result.spans.push_back({0, length, ChartSpanStyle::Section});
            result.inTabBlock = false;
        }
        return result;
    }
    if (name) {
        ChartSpanStyle style = ChartSpanStyle::OtherDirective;
        if (isSectionDirective(canonical))
            style = ChartSpanStyle::Section;
        else if (isCommentDirective(canonical))
            style = ChartSpanStyle::Comment;
        result.spans.push_back({0, length, style});
        // The flag is false on reaching this point, so other directives leave it so.
        result.inTabBlock = canonical == u"start_of_tab";
        return result;
    }
    if (trimmed.startsWith(u'[') && trimmed.endsWith(u']') && standaloneNonChordBracketLabel(trimmed)) {
        result.spans.push_back({0, length, ChartSpanStyle::Comment});
        return result;
    }
    qsizetype from = 0;
    while (from < length) {
        const qsizetype open = line.indexOf(u'[', from);
        if (open < 0)
            break;
        const qsizetype close = line.indexOf(u']', open + 1);
        // Without a later "]", no "[" further along can be closed either, so the scan ends.
        if (close < 0)
            break;
        // "[Am]la[G]" gives the spans (0, 4) and (6, 3).
        result.spans.push_back({open, close - open + 1, ChartSpanStyle::Chord});
        from = close + 1;
    }
    return result;
}
