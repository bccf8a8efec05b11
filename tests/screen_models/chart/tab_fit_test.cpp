/*
 * Checks how a tab block is captioned, coloured, scaled to the width at hand and panned sideways
 * when it still does not fit. The small functions for caption, ink and scale are checked first,
 * then the pan state with its callbacks and edge fades. The last case puts caption and scaled
 * staff together into the height of a block.
 */
#include "screen_models/chart/tab_fit.h"

#include "screen_models/chart/tab_text.h"
#include "support/event_loop.h"

#include <QFontInfo>
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

TEST(TabCaptionText, NamesTheSectionOrSaysTab)
{
    const std::pair<std::optional<QString>, QString> cases[] = {
        {std::nullopt, QStringLiteral("TAB")},
        {QStringLiteral(""), QStringLiteral("TAB")},
        {QStringLiteral("   "), QStringLiteral("TAB")},
        {QStringLiteral("  intro riff "), QStringLiteral("INTRO RIFF")},
    };
    for (const auto &[label, caption] : cases)
        EXPECT_EQ(tabCaptionText(label), caption) << label.value_or(QStringLiteral("(none)")).toStdString();
}

// Lyric size 20 gives a caption of 13 pixels; 12 would fall below the floor and is held at 10. The
// alpha is compared with a tolerance because `QColor` does not store it as an exact double.
TEST(TabCaptionStyle, IsASmallFaintLabelOfAtLeast10)
{
    const TabCaptionStyle style = tabCaptionStyle(QColor(Qt::white), 20);
    EXPECT_NEAR(style.color.alphaF(), 0.7, 1e-4);
    EXPECT_EQ(QFontInfo(style.font).pixelSize(), 13);
    EXPECT_NEAR(style.font.letterSpacing(), 0.5, 1.0 / 64);
    EXPECT_EQ(QFontInfo(tabCaptionStyle(QColor(Qt::white), 12).font).pixelSize(), 10);
}

// Neighbouring characters of one sort share a run, and the runs cover the text without gaps: "e",
// "|--", "3", "--|". A run without a colour is drawn in the ink itself; staff characters carry a
// colour of 0.45 alpha.
TEST(TabInkSpan, DrawsStaffLinesFaintAndNotesAtFullColour)
{
    const QColor ink(Qt::black);
    const std::vector<TabInkRun> runs = tabInkSpan(QStringLiteral("e|--3--|"), ink);
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0], (TabInkRun{0, 1, std::nullopt}));
    EXPECT_EQ(runs[1].start, 1);
    EXPECT_EQ(runs[1].length, 3);
    ASSERT_TRUE(runs[1].color);
    EXPECT_NEAR(runs[1].color->alphaF(), 0.45, 1e-4);
    EXPECT_EQ(runs[2], (TabInkRun{4, 1, std::nullopt}));
    EXPECT_EQ(runs[3].start, 5);
    EXPECT_EQ(runs[3].length, 3);
    EXPECT_TRUE(runs[3].color);
    EXPECT_TRUE(tabInkSpan(QString(), ink).empty());
    EXPECT_EQ(tabInkSpan(QStringLiteral("==="), ink).size(), 1u);
}

// The scale is available width over natural width, held between 0.55 and 1: 600 / 800 gives 0.75,
// while 600 / 2000 would be 0.3 and stops at 0.55. A natural width of 0 gives 1 and avoids the
// division.
TEST(TabFit, ScalesDownToNoLessThan055ThenCuts)
{
    EXPECT_EQ(tabScaleFor(600, 500), 1);
    EXPECT_EQ(tabScaleFor(600, 800), 0.75);
    EXPECT_EQ(tabScaleFor(600, 2000), 0.55);
    EXPECT_EQ(tabScaleFor(std::numeric_limits<double>::infinity(), 2000), 1);
    EXPECT_EQ(tabScaleFor(600, 0), 1);

    EXPECT_EQ(tabFitSize(QSizeF(800, 100), 600), QSizeF(600, 75));
    // At 0.55 the staff is still 1100 wide, so the width is cut to 600 while the height keeps the
    // scaled 55.
    const QSizeF cut = tabFitSize(QSizeF(2000, 100), 600);
    EXPECT_EQ(cut.width(), 600);
    EXPECT_DOUBLE_EQ(cut.height(), 55);
}

// Dragging left, a negative delta, raises the offset. It is clamped to 0 and the maximum, and the
// callback runs only if the clamped value differs: three times here, the last from the smaller
// range.
TEST(TabPan, PansWithinItsRangeAndTellsOnlyRealMoves)
{
    TabPan pan;
    int moves = 0;
    pan.setOnOffsetChanged([&] { ++moves; });
    pan.setMax(500);
    pan.panBy(30);
    EXPECT_EQ(pan.offset(), 0) << "dragging right at offset 0 changes nothing";
    EXPECT_EQ(moves, 0);
    pan.panBy(-120);
    EXPECT_EQ(pan.offset(), 120);
    pan.panBy(-1000);
    EXPECT_EQ(pan.offset(), 500);
    EXPECT_EQ(moves, 2);

    pan.setMax(200);
    EXPECT_EQ(pan.offset(), 200) << "a smaller range cuts the offset at once";
    EXPECT_EQ(moves, 3);
}

// The offset follows at once, but the notice waits for the event loop, so pending events must run
// before it is counted. Going from 100 to 300 does not change whether the block can be panned.
TEST(TabPan, TellsAChangeOfPannabilityAfterTheFrame)
{
    TabPan pan;
    int notices = 0;
    pan.setOnPannableChanged([&] { ++notices; });
    pan.setMax(100);
    EXPECT_EQ(notices, 0);
    processPendingEvents();
    EXPECT_EQ(notices, 1);
    pan.setMax(300);
    processPendingEvents();
    EXPECT_EQ(notices, 1) << "still pannable: nobody is told";
    pan.panBy(-50);
    pan.setMax(0);
    EXPECT_EQ(pan.offset(), 0);
    processPendingEvents();
    EXPECT_EQ(notices, 2);
}

// An edge fades to alpha 0 only where staff is hidden behind it. At offset 0 nothing lies to the
// left, at 500 of 500 nothing to the right, and in the middle both edges fade.
TEST(TabPan, FadesOnlyTheEdgesThatHideStaff)
{
    struct Case {
        double offset;
        float left;
        float right;
    };
    const Case cases[] = {{0, 1, 0}, {250, 0, 0}, {500, 0, 1}};
    for (const Case &c : cases) {
        TabPan pan;
        pan.setMax(500);
        pan.panBy(-c.offset);
        const QGradientStops stops = pan.fadeShader(QRectF(0, 0, 320, 40)).stops();
        ASSERT_EQ(stops.size(), 4);
        EXPECT_DOUBLE_EQ(stops[1].first, 0.05) << "16 pixels of 320";
        EXPECT_FLOAT_EQ(stops[0].second.alphaF(), c.left) << c.offset;
        EXPECT_FLOAT_EQ(stops[1].second.alphaF(), 1);
        EXPECT_FLOAT_EQ(stops[3].second.alphaF(), c.right) << c.offset;
    }
}

// Paddings of 4 and 8 above and below make 24. A block without lines has just the caption; with
// lines come a gap of 2 and 20 for each, so 40 for two.
TEST(TabBlockMetrics, StacksCaptionGapAndScaledStaffInsideThePadding)
{
    const ChartTextStyles styles = ChartTextStyles::forLyricSize(20);
    const TabBlockMetrics empty({}, std::nullopt, styles);
    EXPECT_EQ(empty.captionText(), QStringLiteral("TAB"));
    EXPECT_DOUBLE_EQ(empty.heightForWidth(600), 4 + 8 + styles.tabCaption.lineHeight + 8 + 4);

    const QStringList lines{QStringLiteral("e|-----0-----|"), QStringLiteral("B|-----1-----|")};
    const TabBlockMetrics block(lines, QStringLiteral("Riff"), styles);
    const double staff = styles.tab.width(lines[0]);
    EXPECT_DOUBLE_EQ(block.naturalWidth(), staff + 20);
    EXPECT_DOUBLE_EQ(block.heightForWidth(1000), 24 + styles.tabCaption.lineHeight + 2 + 40);
    // Leaves 0.8 of the staff's width once the 20 pixels of side padding are off. Only the staff
    // shrinks, from 40 to 32; caption, gap and padding keep their size.
    const double narrow = 0.8 * staff + 20;
    EXPECT_NEAR(block.heightForWidth(narrow), 24 + styles.tabCaption.lineHeight + 2 + 40 * 0.8, 1e-9);
}

} // namespace
