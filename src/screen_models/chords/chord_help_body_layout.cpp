/*
 * Computes tile rectangles and the scrolled content size from a single fixed extent. The grid's
 * height is taken from its last cell, so a change to the cell arithmetic carries over.
 */
#include "screen_models/chords/chord_help_body_layout.h"

#include <algorithm>

namespace {

constexpr int kColumns = 2;
constexpr int kGridSpacingPx = 4;
constexpr int kSideMarginPx = 8;
constexpr int kBodyGridTopPx = 4;
constexpr int kBodyGridBottomPx = 12;
constexpr int kStripTileWidthPx = 100;
constexpr int kStripBottomPx = 4;

} // namespace

ChordHelpBodyLayout::ChordHelpBodyLayout(bool grid, int extent) : m_grid(grid), m_extent(extent) {}

ChordHelpBodyLayout ChordHelpBodyLayout::grid(int width)
{
    return {true, width};
}

ChordHelpBodyLayout ChordHelpBodyLayout::strip(int height)
{
    return {false, height};
}

QRect ChordHelpBodyLayout::cell(int index) const
{
    if (!m_grid)
        return {kSideMarginPx + index * kStripTileWidthPx, 0, kStripTileWidthPx, std::max(0, m_extent - kStripBottomPx)};
    // The division rounds down: widths 320 and 321 both give (width - 20) / 2 = 150, the odd pixel
    // staying at the right.
    const int side = std::max(0, (m_extent - 2 * kSideMarginPx - (kColumns - 1) * kGridSpacingPx) / kColumns);
    const int row = index / kColumns;
    const int column = index % kColumns;
    return {kSideMarginPx + column * (side + kGridSpacingPx), kBodyGridTopPx + row * (side + kGridSpacingPx), side, side};
}

QSize ChordHelpBodyLayout::contentSize(int count) const
{
    if (!m_grid)
        return {2 * kSideMarginPx + count * kStripTileWidthPx, m_extent};
    // Without tiles there is no last cell to measure.
    if (count == 0)
        return {m_extent, 0};
    const QRect last = cell(count - 1);
    // QRect::bottom() is top + height - 1, hence the 1.
    return {m_extent, last.bottom() + 1 + kBodyGridBottomPx};
}
