/*
 * Derives a column width from the rows' natural widths, measuring no further than the answer
 * needs.
 */
#include "screen_models/chart/chart_row_measures.h"

#include "screen_models/chart/chart_column_flow.h"
#include "screen_models/chart/measurable_rows.h"

#include <algorithm>

namespace {

constexpr double kFallbackNarrowPx = 280;
constexpr double kFallbackGutterPx = 24;

} // namespace

double naturalWidthUpTo(const MeasurableRows &rows, double limit)
{
    double widest = 0;
    for (int row = 0; row < rows.rowCount() && widest <= limit; ++row)
        widest = std::max(widest, rows.naturalWidth(row));
    return widest;
}

double fallbackColumnWidth(const MeasurableRows &rows, double chartWidth)
{
    // The outer min is needed because the measured width may overshoot its limit.
    if (chartWidth >= ChartColumnFlow::kWrappingFlowWidthPx)
        return std::min(naturalWidthUpTo(rows, kFallbackNarrowPx), kFallbackNarrowPx);
    // A chart 824 wide has a half of 400: a widest row of 350 gives 350, one of 420 gives 824.
    const double half = (chartWidth - kFallbackGutterPx) / 2;
    const double widest = naturalWidthUpTo(rows, half);
    return widest > half ? chartWidth : widest;
}
