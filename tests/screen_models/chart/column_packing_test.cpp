/*
 * Checks how rows are dealt out to columns from nothing but their heights, their kinds and a
 * height limit. The plain packing fills one column after another; the balanced one evens the
 * columns out when there is more than one. A packing is described by the first row of each column,
 * the tallest height and whether all rows found a place, and the last case reads such column
 * starts back to find where a column ends.
 */
#include "screen_models/chart/column_packing.h"

#include <gtest/gtest.h>

namespace {

using K = ChartRowKind;

std::vector<double> equalHeights(int count, double height)
{
    return std::vector<double>(std::size_t(count), height);
}

std::vector<ChartRowKind> lines(int count)
{
    return std::vector<ChartRowKind>(std::size_t(count), K::line);
}

// Five rows of 10 under a limit of 30 split into three and two. With a single column the fourth
// row has no place to go: the packing fails and reports the limit as its height.
TEST(PackChartRows, FillsColumnsInOrderAndFailsWhenTheyRunOut)
{
    const ColumnPacking two = packChartRows(2, equalHeights(5, 10), lines(5), 30);
    EXPECT_TRUE(two.fits);
    EXPECT_EQ(two.columnStarts, (std::vector<int>{0, 3}));
    EXPECT_EQ(two.tallest, 30);

    const ColumnPacking tooFew = packChartRows(1, equalHeights(5, 10), lines(5), 30);
    EXPECT_FALSE(tooFew.fits);
    EXPECT_EQ(tooFew.columnStarts, (std::vector<int>{0}));
    EXPECT_EQ(tooFew.tallest, 30) << "the limit that was tried";
}

TEST(PackChartRows, AHeaderNeverEndsAColumn)
{
    // The header would be the column's last row: it moves to the next column with its first row.
    const ColumnPacking moved = packChartRows(2, equalHeights(5, 10), {K::line, K::line, K::header, K::line, K::line}, 30);
    EXPECT_EQ(moved.columnStarts, (std::vector<int>{0, 2}));
    EXPECT_TRUE(moved.fits);

    // A header that starts its column stays; the row after it starts the next column.
    const ColumnPacking stays = packChartRows(3, equalHeights(3, 10), {K::header, K::line, K::line}, 15);
    EXPECT_EQ(stays.columnStarts, (std::vector<int>{0, 1, 2}));
}

// The second column counts 0 + 10 + 10 = 20 and just fits. With the spacer's 12 it would reach 32
// and need a third column.
TEST(PackChartRows, ASpacerAtTheTopOfAColumnTakesNoRoom)
{
    // Rows 0-1 fill the first column; the blank row 2 opens the second at height 0.
    const ColumnPacking packing = packChartRows(2, {10, 10, 12, 10, 10}, {K::line, K::line, K::spacer, K::line, K::line}, 20);
    EXPECT_EQ(packing.columnStarts, (std::vector<int>{0, 2}));
    EXPECT_TRUE(packing.fits);
    EXPECT_EQ(packing.tallest, 20);
}

// The row of 50 gets a column to itself, so the rows after it are still placed, but the packing
// fails and `tallest` gives the real 50 instead of the limit.
TEST(PackChartRows, ARowTallerThanTheLimitStillTakesAColumnAndFails)
{
    const ColumnPacking packing = packChartRows(3, {10, 50, 10}, lines(3), 30);
    EXPECT_EQ(packing.columnStarts, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(packing.fits);
    EXPECT_EQ(packing.tallest, 50);
}

// Filling each column to 400 would take 20, 20 and 10 rows. Balancing uses all four columns: 12
// rows in each place only 48, so 13 are needed, and 13 * 20 = 260 is the lowest height that works.
TEST(BalancedPackChartRows, EndsTheColumnsAtAboutTheSameHeight)
{
    const ColumnPacking packing = balancedPackChartRows(4, equalHeights(50, 20), lines(50), 400);
    EXPECT_TRUE(packing.fits);
    EXPECT_EQ(packing.columnStarts, (std::vector<int>{0, 13, 26, 39}));
    EXPECT_DOUBLE_EQ(packing.tallest, 260);
}

TEST(BalancedPackChartRows, LeavesOneColumnAndFailuresAlone)
{
    EXPECT_EQ(balancedPackChartRows(4, equalHeights(5, 20), lines(5), 400), packChartRows(4, equalHeights(5, 20), lines(5), 400));
    // Two columns of 400 hold 20 rows each, 40 of the 50, so there is nothing to balance and the
    // failed packing comes back with its limit.
    const ColumnPacking failed = balancedPackChartRows(2, equalHeights(50, 20), lines(50), 400);
    EXPECT_FALSE(failed.fits);
    EXPECT_EQ(failed.tallest, 400);
}

TEST(WrappingColumnFloor, ClampsTheTypicalWidth)
{
    const std::pair<double, double> cases[] = {{0, 280}, {279, 280}, {280, 280}, {400, 400}, {500, 500}, {600, 500}};
    for (const auto &[typical, floor] : cases)
        EXPECT_EQ(wrappingColumnFloor(typical), floor) << typical;
}

// The end is the row before the next column's start, or the chart's last row in the last column.
// Odd starts also give the last row: an empty list, a row before the first start (row 1 with
// starts 2 and 5), or a next start past the end (20 of 7 rows).
TEST(ColumnEndFor, FindsTheLastRowOfTheRowsColumn)
{
    struct Case {
        std::vector<int> starts;
        int row;
        int count;
        int end;
    };
    const Case cases[] = {
        {{0, 5, 9}, 0, 12, 4},  {{0, 5, 9}, 4, 12, 4},   {{0, 5, 9}, 5, 12, 8}, {{0, 5, 9}, 10, 12, 11},
        {{0}, 3, 7, 6},         {{}, 3, 7, 6},           {{2, 5}, 1, 7, 6},     {{0, 20}, 3, 7, 6},
    };
    for (const Case &c : cases)
        EXPECT_EQ(columnEndFor(c.starts, c.row, c.count), c.end) << c.row;
}

} // namespace
