/*
 * Cuts the rows of a chart into columns under a height limit. packChartRows fills the columns
 * greedily, and balancedPackChartRows calls it again and again with other limits to even the
 * columns out. heights and kinds run in parallel, one entry per row, and the column starts index
 * into both.
 */
#include "screen_models/chart/column_packing.h"

#include <algorithm>

namespace {

constexpr int kBalanceSteps = 20;
constexpr double kSmallestWrappingFloorPx = 280;
constexpr double kLargestWrappingFloorPx = 500;

// Each column's height without the spacers above its first other row.
double tallestColumn(const std::vector<int> &starts, const std::vector<double> &heights, const std::vector<ChartRowKind> &kinds)
{
    double tallest = 0;
    for (std::size_t c = 0; c < starts.size(); ++c) {
        const std::size_t end = c + 1 < starts.size() ? std::size_t(starts[c + 1]) : heights.size();
        double height = 0;
        bool atTop = true;
        for (std::size_t row = std::size_t(starts[c]); row < end; ++row) {
            if (atTop && kinds[row] == ChartRowKind::spacer)
                continue;
            atTop = false;
            height += heights[row];
        }
        tallest = std::max(tallest, height);
    }
    return tallest;
}

} // namespace

ColumnPacking packChartRows(int columns, const std::vector<double> &heights, const std::vector<ChartRowKind> &kinds, double limit)
{
    ColumnPacking packing;
    const int count = int(heights.size());
    int columnStart = 0;
    double running = 0;
    for (int row = 0; row < count;) {
        // Leading spacers add 0, so the column still counts as empty after them and several in a
        // row all take no room.
        const bool atTop = running == 0;
        const double height = atTop && kinds[row] == ChartRowKind::spacer ? 0 : heights[row];
        // An empty column accepts a row of any height; otherwise a row above the limit would open
        // new columns without end.
        if (!atTop && running + height > limit) {
            // With a limit of 100 and heights 30, 20 (a header) and 60, the third row would reach
            // 110, so the next column starts at the header. A header that itself starts the column
            // stays, since moving it would make no progress.
            const bool headerEndsColumn = row - 1 > columnStart && kinds[row - 1] == ChartRowKind::header;
            const int next = headerEndsColumn ? row - 1 : row;
            if (int(packing.columnStarts.size()) >= columns) {
                packing.fits = false;
                packing.tallest = limit;
                return packing;
            }
            packing.columnStarts.push_back(next);
            columnStart = next;
            running = 0;
            // Goes back to the header when it moved, so its height is counted in the new column.
            row = next;
            continue;
        }
        running += height;
        ++row;
    }
    packing.tallest = tallestColumn(packing.columnStarts, heights, kinds);
    // This is where a single row taller than the limit makes the packing fail.
    packing.fits = packing.tallest <= limit;
    return packing;
}

ColumnPacking balancedPackChartRows(int columns, const std::vector<double> &heights, const std::vector<ChartRowKind> &kinds,
                                    double limit)
{
    ColumnPacking first = packChartRows(columns, heights, kinds, limit);
    if (!first.fits || first.columnStarts.size() < 2)
        return first;
    // high starts at a limit that fits and only moves to others that fit, so the last packing fits
    // too. Twenty halvings bring a limit of 800 to within 0.001.
    double low = 0;
    double high = limit;
    for (int step = 0; step < kBalanceSteps; ++step) {
        const double mid = (low + high) / 2;
        if (packChartRows(columns, heights, kinds, mid).fits)
            high = mid;
        else
            low = mid;
    }
    return packChartRows(columns, heights, kinds, high);
}

double wrappingColumnFloor(double typicalWidth)
{
    return std::clamp(typicalWidth, kSmallestWrappingFloorPx, kLargestWrappingFloorPx);
}

int columnEndFor(const std::vector<int> &columnStarts, int row, int rowCount)
{
    // Starts ascend, so the last one at or before the row wins. With starts 0, 5, 9 and 12 rows,
    // row 6 gives 8 and row 10 gives 11.
    int column = -1;
    for (int c = 0; c < int(columnStarts.size()); ++c) {
        if (columnStarts[c] <= row)
            column = c;
    }
    if (column < 0 || column == int(columnStarts.size()) - 1)
        return rowCount - 1;
    return std::min(columnStarts[column + 1] - 1, rowCount - 1);
}
