/*
 * Checks where notes are placed beside a chart: as cards next to the text or as pins when the
 * column is too narrow. Each test builds a plan from notes, a chart width and an optional column
 * geometry, then compares positions with widths and heights measured from the same content. That
 * keeps the expected values independent of the fonts in use. The last test covers the column width
 * that is used when no geometry is given.
 */
#include "screen_models/notes/chart_note_layer.h"

#include "note_fixtures.h"
#include "screen_models/chart/chart_content.h"
#include "screen_models/chart/chart_row_measures.h"

#include <gtest/gtest.h>

namespace {

// The tests address these lines as rows 0 to 5, and the two-column cases split them after row 2.
const QString kChart = QStringLiteral("One short line\nAnother short line\nA third one\nAnd a fourth\nFifth\nSixth\n");

struct NoteLayerFixture : ::testing::Test {
    ChartContent content{ChartSource{parseChordPro(kChart)}, ChartTextStyles::forLyricSize(16)};
    NoteTextStyles styles = NoteTextStyles::forLabelSize(12);

    // Follows the notes all the way: resolve them against the song as seen by "me", group them by
    // row, then lay them out. Passing no geometry makes the layer work out a column width from the
    // chart width.
    NoteLayerPlan planFor(const std::vector<Note> &notes, double chartWidth, std::optional<ChartFlowGeometry> geometry)
    {
        const auto resolved = resolveNotesForSong(notes, parseChordPro(kChart), QStringLiteral("me"));
        const NoteBuckets buckets(resolved, content.rows());
        return ChartNoteLayer(content, buckets, styles, chartWidth, std::move(geometry)).plan();
    }

    // Both ends are included.
    double widestOfRows(int first, int last) const
    {
        double widest = 0;
        for (int row = first; row <= last; ++row)
            widest = std::max(widest, content.naturalWidth(row));
        return widest;
    }

    // Height of a stack holding one note without a header, from the library's own estimate.
    double stackHeight(const QString &body, double width) const { return estimateNoteApparatusHeight(styles, {{body, false}}, width); }
};

TEST_F(NoteLayerFixture, AWideSingleColumnUsesTheWideProfile)
{
    const ChordProSong song = parseChordPro(kChart);
    // No row is as wide as this limit, so all of them are measured and the widest is returned.
    const double contentWidth = naturalWidthUpTo(content, 1e9);
    const NoteLayerPlan plan = planFor({lineNote("n", song, 0, "capo 3")}, 1000, ChartFlowGeometry{1, 1000, 0, contentWidth, 1000, {0}});
    EXPECT_TRUE(plan.wideSingleColumn);
    ASSERT_TRUE(plan.rows[0]);
    EXPECT_FALSE(plan.rows[0]->tuck.tucked);
    // The card clears the rows next to its own as well, here 0 to 2, with a gap of 16.
    EXPECT_DOUBLE_EQ(plan.rows[0]->tuck.left, widestOfRows(0, 2) + 16);
    EXPECT_EQ(plan.rows[0]->tuck.cardWidth, 220);
    EXPECT_FALSE(plan.rows[1]) << "rows without notes carry none";
}

TEST_F(NoteLayerFixture, ColumnsUseTheNarrowProfileEvenWithRoom)
{
    const ChordProSong song = parseChordPro(kChart);
    const double contentWidth = naturalWidthUpTo(content, 1e9);
    // Two columns of 480 and a gap of 40 fill the 1,000, and row 3 opens the second.
    const NoteLayerPlan plan =
        planFor({lineNote("n", song, 3, "capo 3")}, 1000, ChartFlowGeometry{2, 480, 40, contentWidth, 1000, {0, 3}});
    EXPECT_FALSE(plan.wideSingleColumn);
    ASSERT_TRUE(plan.rows[3]);
    // The gap is 8 here, against 16 in the wide profile, and the rows measured begin with the
    // column's first.
    EXPECT_DOUBLE_EQ(plan.rows[3]->tuck.left, widestOfRows(3, 5) + 8);
}

TEST_F(NoteLayerFixture, ANarrowColumnGetsPinsThatOpenTowardsTheRoom)
{
    const ChordProSong song = parseChordPro(kChart);
    // Leaves 60 beside the widest row, too little for a card.
    const double width = widestOfRows(0, 5) + 60;
    const NoteLayerPlan plan = planFor({lineNote("n", song, 1, "watch the bass")}, width, ChartFlowGeometry{1, width, 0, width - 60, width, {0}});
    ASSERT_TRUE(plan.rows[1]);
    EXPECT_TRUE(plan.rows[1]->tuck.tucked);
    // A pin looks only at its own row: 8 after the text, but no further than 32 from the column's
    // right edge.
    EXPECT_DOUBLE_EQ(plan.rows[1]->tuck.left, std::min(content.naturalWidth(1) + 8, width - 32));
    EXPECT_TRUE(plan.rows[1]->pinOverlay.opensLeft);
    // A pin takes no height from the chart.
    EXPECT_EQ(plan.reservations[1], 0);
}

TEST_F(NoteLayerFixture, AnOverlappingStackStartsBelowTheOneAboveAndReservesItsRoom)
{
    const ChordProSong song = parseChordPro(kChart);
    const QString tall = QStringLiteral("a note long enough to need several lines in its card, more than one row of the chart is tall");
    const double contentWidth = naturalWidthUpTo(content, 1e9);
    const NoteLayerPlan plan = planFor({lineNote("a", song, 0, tall), lineNote("b", song, 1, "short")}, 1000,
                                       ChartFlowGeometry{1, 1000, 0, contentWidth, 1000, {0}});
    // Both rows are dereferenced below, so a missing one has to end the test here.
    ASSERT_TRUE(plan.rows[0] && plan.rows[1]);
    EXPECT_EQ(plan.rows[0]->top, 0);
    EXPECT_EQ(plan.reservations[0], 0) << "a stack that needs no offset reserves nothing";
    const double firstBottom = stackHeight(tall, plan.rows[0]->tuck.cardWidth);
    const double rowTop = content.heightForWidth(0, 1000);
    // Tops are relative to their own row, so the height of row 0 is subtracted before the gap of 4
    // is added. With a stack of 60 and a row of 24, the second stack would start at 60 - 24 + 4 =
    // 40.
    EXPECT_DOUBLE_EQ(plan.rows[1]->top, firstBottom - rowTop + 4);
    // The reservation reaches from the row's top to the bottom of the shifted stack, so it covers
    // the offset as well as the card.
    EXPECT_DOUBLE_EQ(plan.reservations[1], plan.rows[1]->top + stackHeight(QStringLiteral("short"), plan.rows[1]->tuck.cardWidth));
}

TEST_F(NoteLayerFixture, StacksInAnotherColumnDoNotPushEachOther)
{
    const ChordProSong song = parseChordPro(kChart);
    const QString tall = QStringLiteral("a note long enough to need several lines in its card, more than one row of the chart is tall");
    const double contentWidth = naturalWidthUpTo(content, 1e9);
    // The tall note sits on the last row of the first column, directly before row 3 in the song
    // but not above it on screen.
    const NoteLayerPlan plan = planFor({lineNote("a", song, 2, tall), lineNote("b", song, 3, "short")}, 1000,
                                       ChartFlowGeometry{2, 480, 40, contentWidth, 1000, {0, 3}});
    ASSERT_TRUE(plan.rows[3]);
    EXPECT_EQ(plan.rows[3]->top, 0) << "row 3 starts the second column";
}

TEST_F(NoteLayerFixture, WithoutColumnsPlacesByTheFallbackWidth)
{
    const ChordProSong song = parseChordPro(kChart);
    const NoteLayerPlan plan = planFor({lineNote("n", song, 0, "capo 3")}, 700, std::nullopt);
    ASSERT_TRUE(plan.rows[0]);
    const double fallback = fallbackColumnWidth(content, 700);
    EXPECT_DOUBLE_EQ(fallback, widestOfRows(0, 5)) << "every row fits half the width";
    EXPECT_TRUE(plan.rows[0]->tuck.tucked) << "the fallback column is as wide as its widest row";
}

TEST(ChartRowMeasures, FallbackColumnWidthFollowsTheChartWidth)
{
    const ChartContent content{ChartSource{parseChordPro(kChart)}, ChartTextStyles::forLyricSize(16)};
    const double widest = naturalWidthUpTo(content, 1e9);
    // Ensures that two columns of the widest row fit into 1,200: at most 2 * 280 + 24 = 584.
    ASSERT_LT(widest, 280);
    EXPECT_DOUBLE_EQ(fallbackColumnWidth(content, 1200), widest);
    // Two columns need 24 between them. For a widest row of 150, a chart of 324 gives a column of
    // 150, while 323 is one short and gives the full 323.
    EXPECT_DOUBLE_EQ(fallbackColumnWidth(content, 2 * widest + 24), widest);
    EXPECT_DOUBLE_EQ(fallbackColumnWidth(content, 2 * widest + 23), 2 * widest + 23) << "a row wider than half the chart";
    EXPECT_DOUBLE_EQ(naturalWidthUpTo(content, 0), content.naturalWidth(0)) << "stops at the first row past the limit";
}

} // namespace
