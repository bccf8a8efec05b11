#pragma once

#include <QtGlobal>
#include <vector>

// The columns a flow chose in one layout; compared by value over all six fields.
struct ChartFlowGeometry {
    int columnCount = 1;
    double columnWidth = 0;     // the full width for the single column
    double gutter = 0;          // 0 for the single column
    double contentWidth = 0;    // the widest row's natural width
    double availableWidth = 0;  // the flow's width in that layout
    std::vector<int> columnStarts{0};

    bool operator==(const ChartFlowGeometry &) const = default;
};

size_t qHash(const ChartFlowGeometry &geometry, size_t seed = 0) noexcept;
