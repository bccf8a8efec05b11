#pragma once

#include "screen_models/chart/chart_row_kind.h"

#include <vector>

// The rows of a chart cut into columns: where each column starts and how tall the tallest is
// (the limit that was tried when the rows did not fit into the columns allowed).
struct ColumnPacking {
    bool fits = false;
    std::vector<int> columnStarts{0};
    double tallest = 0;

    bool operator==(const ColumnPacking &) const = default;
};

// Greedy, rows in order, into at most `columns` columns no taller than `limit`. A row never
// splits; a header never ends a column (it moves to the next one with its first row, unless it
// is itself the column's first row); a spacer at the top of a column counts 0. A row taller
// than the limit still takes a column of its own, and the packing then does not fit.
ColumnPacking packChartRows(int columns, const std::vector<double> &heights, const std::vector<ChartRowKind> &kinds, double limit);

// The packing with the smallest limit (to 20 bisection steps) that still fits the rows into
// `columns` columns, so the columns end at about the same height; a packing that does not fit,
// or needs one column only, comes back as packChartRows gives it.
ColumnPacking balancedPackChartRows(int columns, const std::vector<double> &heights, const std::vector<ChartRowKind> &kinds,
                                    double limit);

// The narrowest wrapping column worth trying: the typical row width clamped to 280..500.
double wrappingColumnFloor(double typicalWidth);

// The last row of the column that holds `row`: the row before the next column's start, or the
// last row of all for the last column (and when no start comes at or before the row).
int columnEndFor(const std::vector<int> &columnStarts, int row, int rowCount);
