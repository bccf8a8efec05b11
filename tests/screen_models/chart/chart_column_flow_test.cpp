/*
 * Lays out fake chart rows and checks how they are spread over columns. A chart that fits the
 * height stays one column; otherwise columns as wide as the content are tried, then narrower ones
 * in which rows wrap, and at last one column that scrolls. The fake rows note the widths they are
 * measured at, which shows the arrangements that were tried and not just the one that won. The
 * last flow tests cover the geometry report, which is posted and reaches its receiver when events
 * are processed.
 */
#include "screen_models/chart/chart_column_flow.h"

#include "screen_models/chart/measurable_rows.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <functional>

namespace {

using K = ChartRowKind;

// Rows of given natural widths that wrap at narrower widths: each time the width halves, the
// row takes one more line of its height.
class FakeRows final : public MeasurableRows {
public:
    FakeRows(std::vector<double> widths, std::vector<double> heights) : m_widths(std::move(widths)), m_heights(std::move(heights)) {}

    int rowCount() const override { return int(m_widths.size()); }
    double naturalWidth(int row) const override { return m_widths[std::size_t(row)]; }
    double heightForWidth(int row, double width) const override
    {
        // Measuring is const in the interface, so the record is mutable. It keeps repeats, and
        // distinctWidths() drops them.
        askedWidths.push_back(width);
        const double natural = m_widths[std::size_t(row)];
        // A row 700 wide takes 2 lines at 584, as 700 / 584 rounds up to 2. A width of 0 or less
        // counts as one line, which avoids dividing by zero.
        const double lines = natural <= width || width <= 0 ? 1 : std::ceil(natural / width);
        return lines * m_heights[std::size_t(row)];
    }

    // The distinct widths asked for, in order.
    std::vector<double> distinctWidths() const
    {
        // A linear search keeps the order of first use, which the tests compare and a sorted set
        // would lose.
        std::vector<double> widths;
        for (double width : askedWidths) {
            if (std::find(widths.begin(), widths.end(), width) == widths.end())
                widths.push_back(width);
        }
        return widths;
    }

    mutable std::vector<double> askedWidths;

private:
    std::vector<double> m_widths;
    std::vector<double> m_heights;
};

FakeRows equalRows(int count, double width, double height)
{
    return FakeRows(std::vector<double>(std::size_t(count), width), std::vector<double>(std::size_t(count), height));
}

ChartColumnFlow::Settings settingsFor(double height, int count, K kind = K::line)
{
    // The last member, the reserved heights, stays empty: rows then have their measured height.
    return {height, std::vector<K>(std::size_t(count), kind), {}};
}

TEST(ChartColumnFlow, AChartThatFitsStaysOneFullWidthColumn)
{
    ChartColumnFlow flow;
    const FakeRows rows = equalRows(10, 200, 20);
    const ChartFlowLayout layout = flow.layout(rows, settingsFor(400, 10), 1200);
    // Ten rows of 20 make 200, well within 400. The column takes the full 1200 although the
    // content is just 200 wide, and both widths are kept in the geometry.
    EXPECT_EQ(layout.geometry, (ChartFlowGeometry{1, 1200, 0, 200, 1200, {0}}));
    EXPECT_TRUE(layout.dividerXs.empty());
    EXPECT_EQ(layout.size, QSizeF(1200, 200));
    EXPECT_EQ(layout.rowRects[9], QRectF(0, 180, 1200, 20));
}

TEST(ChartColumnFlow, BalancesShortRowsIntoContentWidthColumnsSpreadOverTheWidth)
{
    ChartColumnFlow flow;
    const FakeRows rows = equalRows(50, 200, 20);
    // (1000 + 24) / (200 + 24) leaves room for four columns.
    const ChartFlowLayout layout = flow.layout(rows, settingsFor(400, 50), 1000);
    // Four columns of 200 leave 200 over, shared by three gutters of about 66.7 each.
    const double gutter = (1000 - 4 * 200) / 3.0;
    // Fifty rows over four columns need at least 13 in the longest one, so the columns hold 13,
    // 13, 13 and 11 rows and the height is 13 * 20 = 260.
    EXPECT_EQ(layout.geometry, (ChartFlowGeometry{4, 200, gutter, 200, 1000, {0, 13, 26, 39}}));
    EXPECT_EQ(layout.size, QSizeF(1000, 260));
    // Each divider stands in the middle of its gutter, at about 233.3, 500 and 766.7.
    EXPECT_EQ(layout.dividerXs, (std::vector<double>{200 + gutter / 2, 2 * (200 + gutter) - gutter / 2, 3 * (200 + gutter) - gutter / 2}));
    EXPECT_EQ(layout.rowRects[13], QRectF(200 + gutter, 0, 200, 20));
    // Row 49 is the eleventh of the column that starts at row 39, so its top is 10 * 20 = 200.
    EXPECT_EQ(layout.rowRects[49], QRectF(3 * (200 + gutter), 200, 200, 20));
}

TEST(ChartColumnFlow, SpreadColumnsKeepGuttersOfAtMost160)
{
    ChartColumnFlow flow;
    const FakeRows rows = equalRows(30, 300, 20);
    // Two columns of 300 in 800 would leave a gutter of 200, which is cut to 160. A third does not
    // fit, as (800 + 24) / (300 + 24) is about 2.5.
    const ChartFlowLayout layout = flow.layout(rows, settingsFor(400, 30), 800);
    EXPECT_EQ(layout.geometry.columnCount, 2);
    EXPECT_EQ(layout.geometry.gutter, 160);
}

TEST(ChartColumnFlow, TriesWrappingColumnsWhenTheWidestRowLeavesRoomForOneColumn)
{
    ChartColumnFlow flow;
    // A few rows 700 wide among rows 400 wide; the whole chart is 1200 high in a 1000 high view.
    std::vector<double> widths(60, 400);
    widths[3] = widths[30] = 700;
    FakeRows rows(widths, std::vector<double>(60, 20));
    const ChartFlowLayout layout = flow.layout(rows, settingsFor(1000, 60), 1200);
    // The full width is measured first. The widest row allows (1200 + 24) / (700 + 24), about 1.7,
    // so one column of content width; two wrapping columns then get (1200 - 32) / 2 = 584 each.
    EXPECT_EQ(rows.distinctWidths(), (std::vector<double>{1200, 584}));
    EXPECT_EQ(layout.geometry.columnCount, 2);
    EXPECT_EQ(layout.geometry.columnWidth, 584);
    EXPECT_EQ(layout.geometry.gutter, 32);
    EXPECT_EQ(layout.rowRects[3].height(), 40) << "the wide row wraps";
}

TEST(ChartColumnFlow, TriesNoWrappingColumnNarrowerThanTheTypicalRowsFloor)
{
    ChartColumnFlow flow;
    // Typical rows 600 wide, one row 900 wide; rows too tall to fit any arrangement.
    std::vector<double> widths(9, 600);
    widths[4] = 900;
    FakeRows rows(widths, std::vector<double>(9, 300));
    const ChartFlowLayout layout = flow.layout(rows, settingsFor(500, 9), 1600);
    // The widths are those of one, two and three columns: 1600, (1600 - 32) / 2 = 784 and (1600 -
    // 64) / 3 = 512. Four would be 376 wide, below the floor, and are not measured. At 784 the
    // wide row wraps to 600, at 512 all rows do, and 600 is more than the height of 500.
    EXPECT_EQ(rows.distinctWidths(), (std::vector<double>{1600, 784, 512}));
    EXPECT_EQ(layout.geometry.columnCount, 1);
}

TEST(ChartColumnFlow, TriesNoWrappingColumnsInAFlowNarrowerThan1032)
{
    ChartColumnFlow flow;
    std::vector<double> widths(60, 400);
    widths[3] = 700;
    FakeRows rows(widths, std::vector<double>(60, 20));
    const ChartFlowLayout layout = flow.layout(rows, settingsFor(1000, 60), 1000);
    // The chart is 1200 high in a view of 1000, so columns would help, but two would be just (1000
    // - 32) / 2 = 484 wide. The single measured width shows that they were not even tried.
    EXPECT_EQ(rows.distinctWidths(), (std::vector<double>{1000}));
    EXPECT_EQ(layout.geometry.columnCount, 1);
}

TEST(ChartColumnFlow, FallsBackToOneScrollingColumn)
{
    ChartColumnFlow flow;
    const FakeRows rows = equalRows(50, 200, 20);
    // Without a height limit the chart always fits, so it stays one column of 50 * 20 = 1000.
    const ChartFlowLayout unbounded = flow.layout(rows, settingsFor(ChartColumnFlow::kUnbounded, 50), 1000);
    EXPECT_EQ(unbounded.geometry.columnCount, 1);
    EXPECT_EQ(unbounded.size.height(), 1000);

    // The middle row alone is taller than the view of 400, so no split into columns can fit; the
    // single column is 20 + 500 + 20 = 540 high.
    FakeRows tall({200, 200, 200}, {20, 500, 20});
    const ChartFlowLayout scrolling = flow.layout(tall, settingsFor(400, 3), 1000);
    EXPECT_EQ(scrolling.geometry.columnCount, 1);
    EXPECT_EQ(scrolling.size.height(), 540);
}

TEST(ChartColumnFlow, BlankRowsVanishAtTheTopOfAColumnButNotInTheSingleColumn)
{
    ChartColumnFlow flow;
    FakeRows rows = equalRows(4, 200, 20);
    const std::vector<K> kinds{K::line, K::line, K::spacer, K::line};
    // Room for two columns of the content's width.
    const ChartFlowLayout columns = flow.layout(rows, {40, kinds, {}}, 500);
    ASSERT_EQ(columns.geometry.columnStarts, (std::vector<int>{0, 2}));
    EXPECT_EQ(columns.rowRects[2].height(), 0);
    EXPECT_EQ(columns.rowRects[3].top(), 0);

    // At a height of 80 the four rows just fit in one column, where the spacer keeps its 20.
    const ChartFlowLayout single = flow.layout(rows, {80, kinds, {}}, 1000);
    EXPECT_EQ(single.rowRects[2], QRectF(0, 40, 1000, 20));
}

TEST(ChartColumnFlow, ReservationsMakeRowsAtLeastThatTall)
{
    ChartColumnFlow flow;
    const FakeRows rows = equalRows(3, 200, 20);
    const double inf = std::numeric_limits<double>::infinity();
    // A reservation is a minimum: 0 leaves the first row at 20, and 55 raises the second. The
    // total is 20 + 55 + 20 = 95.
    const ChartFlowLayout layout = flow.layout(rows, {400, std::vector<K>(3, K::line), {0, 55, inf}}, 1000);
    EXPECT_EQ(layout.rowRects[1].height(), 55);
    EXPECT_EQ(layout.rowRects[2].height(), 20) << "an infinite reservation counts 0";
    EXPECT_EQ(layout.size.height(), 95);
}

TEST(ChartColumnFlow, ReportsEachNewGeometryOnceAfterTheFrame)
{
    ChartColumnFlow flow;
    std::vector<ChartFlowGeometry> reports;
    const FakeRows rows = equalRows(50, 200, 20);
    // This layout has no receiver yet, but it must not mark its geometry as reported: the next
    // one, the same in all inputs, still has to be.
    flow.layout(rows, settingsFor(400, 50), 1000);
    processPendingEvents();
    EXPECT_TRUE(reports.empty()) << "no receiver, no report";

    flow.setOnGeometry([&](const ChartFlowGeometry &geometry) { reports.push_back(geometry); });
    flow.layout(rows, settingsFor(400, 50), 1000);
    EXPECT_TRUE(reports.empty()) << "only after the frame";
    processPendingEvents();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].columnCount, 4);

    flow.layout(rows, settingsFor(400, 50), 1000);
    processPendingEvents();
    EXPECT_EQ(reports.size(), 1u) << "the same geometry is not reported again";

    // In a height of 2000 the 1000 of content fit one column, so the geometry changes and is
    // reported.
    flow.layout(rows, settingsFor(2000, 50), 1000);
    processPendingEvents();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].columnCount, 1);

    // A receiver given again after none hears the current geometry once more.
    flow.setOnGeometry({});
    flow.setOnGeometry([&](const ChartFlowGeometry &geometry) { reports.push_back(geometry); });
    flow.layout(rows, settingsFor(2000, 50), 1000);
    processPendingEvents();
    EXPECT_EQ(reports.size(), 3u);
}

TEST(ChartColumnFlow, DropsAPendingReportWhenTheFlowIsGone)
{
    int reports = 0;
    {
        ChartColumnFlow flow;
        flow.setOnGeometry([&](const ChartFlowGeometry &) { ++reports; });
        flow.layout(equalRows(3, 200, 20), settingsFor(400, 3), 1000);
    }
    processPendingEvents();
    EXPECT_EQ(reports, 0);
}

TEST(ChartFlowGeometry, ComparesAndHashesByValue)
{
    const ChartFlowGeometry a{2, 584, 32, 700, 1200, {0, 30}};
    ChartFlowGeometry b = a;
    EXPECT_EQ(a, b);
    // Equal values must hash alike, or a hash table would miss a geometry it holds.
    EXPECT_EQ(qHash(a), qHash(b));
    b.columnStarts = {0, 31};
    EXPECT_NE(a, b);
    // Going back to `a` first makes contentWidth the one field that differs in the next
    // comparison.
    b = a;
    b.contentWidth = 701;
    EXPECT_NE(a, b);
}

} // namespace
