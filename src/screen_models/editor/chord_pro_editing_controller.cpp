/*
 * Applies the spans from highlightChartLine() to a QTextDocument, one block per call, and keeps
 * the open tab block as the block state. QSyntaxHighlighter goes on to the next block when that
 * state changes, so adding or removing a tab start restyles the lines below it.
 */
#include "screen_models/editor/chord_pro_editing_controller.h"

namespace {
constexpr int kInTabBlockState = 1;
}

ChordProEditingController::ChordProEditingController(ChartHighlightFormats formats, QTextDocument *document)
    : QSyntaxHighlighter(document), m_formats(std::move(formats))
{
}

void ChordProEditingController::highlightBlock(const QString &text)
{
    // The first block has state -1.
    const bool inTabBlock = previousBlockState() == kInTabBlockState;
    const HighlightedChartLine line = highlightChartLine(text, inTabBlock);
    for (const ChartSpan &span : line.spans)
        setFormat(int(span.start), int(span.length), formatOf(span.style));
    // Must come from the result, not from inTabBlock, since this line may itself open or close the
    // block.
    setCurrentBlockState(line.inTabBlock ? kInTabBlockState : 0);
}

const QTextCharFormat &ChordProEditingController::formatOf(ChartSpanStyle style) const
{
    switch (style) {
    case ChartSpanStyle::Section:
        return m_formats.section;
    case ChartSpanStyle::Chord:
        return m_formats.chord;
    case ChartSpanStyle::Comment:
        return m_formats.comment;
    case ChartSpanStyle::OtherDirective:
        break;
    }
    return m_formats.otherDirective;
}
