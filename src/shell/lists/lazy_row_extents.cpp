/*
 * Converts between row numbers and pixel offsets for a list whose row heights become known
 * gradually. setMeasured stores a height and marks the offset table stale; offsetOf and rowAt
 * rebuild it on demand through ensureOffsets, so a burst of measurements costs one pass. With a
 * fixed extent the table is not used and both answer by arithmetic.
 */
#include "shell/lists/lazy_row_extents.h"

#include <algorithm>

void LazyRowExtents::reset(int rowCount, std::optional<int> fixedExtent, int spacing)
{
    m_extents.assign(static_cast<std::size_t>(std::max(0, rowCount)), -1);
    m_fixed = fixedExtent;
    m_spacing = spacing;
    m_measuredSum = 0;
    m_measuredCount = 0;
    m_offsetsDirty = true;
}

bool LazyRowExtents::setMeasured(int row, int extent)
{
    if (m_fixed || row < 0 || row >= rowCount())
        return false;
    int &stored = m_extents[static_cast<std::size_t>(row)];
    if (stored == extent)
        return false;
    // A new height for a measured row replaces the old one in the sum and leaves the count alone:
    // 40 and 60 with 60 becoming 80 gives 120 over 2, so the estimate goes from 50 to 60.
    if (stored >= 0) {
        m_measuredSum -= stored;
    } else {
        ++m_measuredCount;
    }
    stored = extent;
    m_measuredSum += extent;
    m_offsetsDirty = true;
    return true;
}

int LazyRowExtents::estimate() const
{
    return m_measuredCount > 0 ? static_cast<int>(m_measuredSum / m_measuredCount) : kDefaultEstimatePx;
}

int LazyRowExtents::extentOf(int row) const
{
    if (m_fixed)
        return *m_fixed;
    // Without a fixed extent the row must be in range; unlike offsetOf, nothing clamps it here.
    const int stored = m_extents[static_cast<std::size_t>(row)];
    return stored >= 0 ? stored : estimate();
}

void LazyRowExtents::ensureOffsets() const
{
    if (!m_offsetsDirty || m_fixed)
        return;
    const int count = rowCount();
    m_offsets.resize(static_cast<std::size_t>(count) + 1);
    // Each measurement can move the average and with it the place of every unmeasured row, so the
    // whole table is rebuilt, not just its tail.
    const int unknown = estimate();
    int y = 0;
    for (int row = 0; row < count; ++row) {
        m_offsets[static_cast<std::size_t>(row)] = y;
        const int stored = m_extents[static_cast<std::size_t>(row)];
        // No spacing follows the last row: two rows of 40 with spacing 8 give the offsets 0, 48
        // and 88.
        y += (stored >= 0 ? stored : unknown) + (row + 1 < count ? m_spacing : 0);
    }
    m_offsets[static_cast<std::size_t>(count)] = y;
    m_offsetsDirty = false;
}

int LazyRowExtents::offsetOf(int row) const
{
    const int count = rowCount();
    row = std::clamp(row, 0, count);
    // The end offset drops the spacing after the last row: three rows of 40 with spacing 8 end at
    // 144 - 8 = 136.
    if (m_fixed)
        return row * (*m_fixed + m_spacing) - (row == count && count > 0 ? m_spacing : 0);
    ensureOffsets();
    return m_offsets[static_cast<std::size_t>(row)];
}

int LazyRowExtents::rowAt(int offset) const
{
    const int count = rowCount();
    if (count == 0)
        return 0;
    // The divisor is at least 1, so a zero extent without spacing cannot divide by zero.
    if (m_fixed)
        return std::clamp(offset / std::max(1, *m_fixed + m_spacing), 0, count - 1);
    ensureOffsets();
    // The search leaves out the final total and finds the first row starting after the offset; the
    // row before it is the answer. With rows at 0 and 48, offset 45 gives row 0, even inside the
    // gap, and 48 gives row 1. A negative offset yields -1, which the clamp turns into 0.
    const auto after = std::upper_bound(m_offsets.begin(), m_offsets.begin() + count, offset);
    return std::clamp(static_cast<int>(after - m_offsets.begin()) - 1, 0, count - 1);
}
