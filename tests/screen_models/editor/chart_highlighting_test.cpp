/*
 * Checks how one chart line becomes styled spans and how a controller applies that to a whole
 * document. The first two tests call highlightChartLine directly: its second argument says whether
 * the line starts inside a tab block, and the result holds the spans plus the flag for the line
 * after it. The last test attaches a controller to a QTextDocument and reads the ranges back from
 * the block layouts, so there the flag has to travel from block to block.
 */
#include "screen_models/editor/chart_highlighting.h"
#include "screen_models/editor/chord_pro_editing_controller.h"

#include "support/qt_printers.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

using S = ChartSpanStyle;

// Each span is start, length and style, counted in characters of the line. In "[G]Take me
// [D/F#]home" the second chord starts at 3 + 8 = 11 and is 6 long, brackets included.
struct LineCase {
    const char *line;
    std::vector<ChartSpan> spans;
};

TEST(ChartHighlighting, EachLineTakesTheStyleOfWhatItIs)
{
    // A bracket alone on its line can be a chord or a section label: "[Am]" is a chord, "[Chorus]"
    // is not. A label's span takes in the surrounding spaces, so "  [Verse 2]  " gives 2 + 9 + 2 =
    // 13.
    const LineCase cases[] = {
        {"[Chorus]", {{0, 8, S::Comment}}},
        {"  [Verse 2]  ", {{0, 13, S::Comment}}},
        {"[Am]", {{0, 4, S::Chord}}},
        {"[N.C.]", {{0, 6, S::Chord}}},
        {"[C]text", {{0, 3, S::Chord}}},
        {"[G]Take me [D/F#]home", {{0, 3, S::Chord}, {11, 6, S::Chord}}},
        {"text [C", {}},
        {"a ] b [", {}},
        {"# a note [x] too", {{9, 3, S::Chord}}},
        // Not a whole-line directive: its chord is coloured.
        {"{title: X} [C]", {{11, 3, S::Chord}}},
        {"{start_of_chorus}", {{0, 17, S::Section}}},
        {"{soc}", {{0, 5, S::Section}}},
        {"{eog}", {{0, 5, S::Section}}},
        {"{c: Watch}", {{0, 10, S::Comment}}},
        {"{comment_box: Drums}", {{0, 20, S::Comment}}},
        {"{title: X}", {{0, 10, S::OtherDirective}}},
        {"{x_unknown: 1}", {{0, 14, S::OtherDirective}}},
        {"", {}},
    };
    for (const LineCase &row : cases) {
        const QString line = QString::fromUtf8(row.line);
        const HighlightedChartLine result = highlightChartLine(line, false);
        EXPECT_EQ(result.spans, row.spans) << row.line;
        EXPECT_FALSE(result.inTabBlock) << row.line;
    }
}

TEST(ChartHighlighting, InsideATabBlockOnlyItsEndIsStyled)
{
    EXPECT_TRUE(highlightChartLine(u"{start_of_tab: Riff}", false).inTabBlock);
    EXPECT_TRUE(highlightChartLine(u"{sot}", false).inTabBlock);
    // These would be styled as a chord, a directive and a label outside a tab block. Inside one
    // they stay plain and hand the flag on unchanged.
    for (const char *inside : {"[C]x", "{title: y}", "[Chorus]", "e|--3--|"}) {
        const HighlightedChartLine line = highlightChartLine(QString::fromUtf8(inside), true);
        EXPECT_TRUE(line.spans.empty()) << inside;
        EXPECT_TRUE(line.inTabBlock) << inside;
    }
    // The closing line is still styled, spaces included (1 + 5 + 1 = 7), and clears the flag for
    // the next line.
    const HighlightedChartLine end = highlightChartLine(u" {eot} ", true);
    EXPECT_EQ(end.spans, (std::vector<ChartSpan>{{0, 7, S::Section}}));
    EXPECT_FALSE(end.inTabBlock);
}

// The styled ranges of each block of the document, by the formats the controller set.
std::vector<std::vector<std::pair<int, int>>> styledRanges(QTextDocument &document)
{
    std::vector<std::vector<std::pair<int, int>>> blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        std::vector<std::pair<int, int>> ranges;
        for (const QTextLayout::FormatRange &range : block.layout()->formats())
            ranges.emplace_back(range.start, range.length);
        // A block without formats still adds an empty entry, so the index in the result is the
        // line number.
        blocks.push_back(ranges);
    }
    return blocks;
}

TEST(ChordProEditingController, TheTabBlockFlagCarriesAcrossBlocksAndFollowsEdits)
{
    QTextDocument document;
    // A field's document has its layout before any text arrives.
    document.documentLayout();
    ChartHighlightFormats formats;
    formats.section.setFontWeight(700);
    formats.chord.setFontWeight(700);
    formats.comment.setForeground(Qt::darkGreen);
    formats.otherDirective.setForeground(Qt::gray);
    ChordProEditingController controller(formats, &document);
    // The text is set after the controller is attached, so the ranges below come from its reaction
    // to a change.
    document.setPlainText(QStringLiteral("{sot}\n[C]x\n{title: y}\n{eot}\n[D]z"));

    using Ranges = std::vector<std::vector<std::pair<int, int>>>;
    EXPECT_EQ(styledRanges(document), (Ranges{{{0, 5}}, {}, {}, {{0, 5}}, {{0, 3}}}));

    // Removing the block's start styles the lines that were inside it.
    QTextCursor cursor(&document);
    // Selects "{sot}" with its line break, so the block goes away entirely and four lines remain.
    cursor.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    EXPECT_EQ(styledRanges(document), (Ranges{{{0, 3}}, {{0, 10}}, {{0, 5}}, {{0, 3}}}));
}

} // namespace
