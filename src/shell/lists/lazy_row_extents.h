#pragma once

#include <optional>
#include <vector>

// The heights of the rows of a lazily built list or grid: a fixed extent for every row, or the
// rows measured so far with the average of those standing in for the rest. Offsets count the
// spacing between rows.
class LazyRowExtents {
public:
    static constexpr int kDefaultEstimatePx = 48;

    void reset(int rowCount, std::optional<int> fixedExtent, int spacing);
    // Answers whether the row's extent changed.
    bool setMeasured(int row, int extent);

    int rowCount() const { return static_cast<int>(m_extents.size()); }
    bool isMeasured(int row) const { return m_fixed || m_extents[row] >= 0; }
    int extentOf(int row) const;
    // The top of the row; offsetOf(rowCount()) is the whole height.
    int offsetOf(int row) const;
    int totalExtent() const { return offsetOf(rowCount()); }
    // The row at a vertical offset, clamped to the rows; 0 when there are none.
    int rowAt(int offset) const;

private:
    int estimate() const;
    void ensureOffsets() const;

    std::vector<int> m_extents; // -1 until measured
    std::optional<int> m_fixed;
    int m_spacing = 0;
    long long m_measuredSum = 0;
    int m_measuredCount = 0;
    mutable std::vector<int> m_offsets; // rowCount + 1 entries once computed
    mutable bool m_offsetsDirty = true;
};
