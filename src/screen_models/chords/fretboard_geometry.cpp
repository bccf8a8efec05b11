/*
 * Turns a diagram's size, string count and row count into coordinates, and builds the grid, nut
 * and string marks from them. The constructor computes the spacings once, and grid lines and marks
 * share stringX, so they stay aligned.
 */
#include "screen_models/chords/fretboard_geometry.h"

#include <algorithm>

namespace {

constexpr double kLeftPx = 5;
constexpr double kGridTopPx = 11;
constexpr double kBottomMarginPx = 1;
constexpr double kNutWidthPx = 3.5;
constexpr double kMarkStrokePx = 1.2;
constexpr double kMarkCenterYPx = 4.4;
constexpr double kOpenRadiusPx = 2.6;
constexpr double kCrossHalfSizePx = 2.4;

} // namespace

FretboardGeometry::FretboardGeometry(QSizeF size, int strings, int rows, double rightRoom)
    : m_size(size), m_strings(strings), m_rows(rows), m_right(size.width() - kLeftPx - rightRoom),
      m_stringSpacing((m_right - kLeftPx) / std::max(1, strings - 1)), m_rowHeight((size.height() - kBottomMarginPx - kGridTopPx) / rows)
{
}

double FretboardGeometry::stringX(int string) const
{
    return kLeftPx + string * m_stringSpacing;
}

double FretboardGeometry::rowCenter(int row) const
{
    return kGridTopPx + (row + 0.5) * m_rowHeight;
}

DiagramPrimitives FretboardGeometry::gridLines(const QColor &color) const
{
    DiagramPrimitives lines;
    for (int i = 0; i < m_strings; ++i)
        lines.push_back(
            DiagramLine{QPointF(stringX(i), kGridTopPx), QPointF(stringX(i), m_size.height() - kBottomMarginPx), 1.0, color, Qt::FlatCap});
    // Rows are bounded on both sides, so 4 rows need 5 lines.
    for (int i = 0; i <= m_rows; ++i) {
        const double y = kGridTopPx + i * m_rowHeight;
        lines.push_back(DiagramLine{QPointF(kLeftPx, y), QPointF(m_right, y), 1.0, color, Qt::FlatCap});
    }
    return lines;
}

DiagramLine FretboardGeometry::nut(const QColor &color) const
{
    // The square caps carry the nut 1.75 past the outer strings.
    return {QPointF(kLeftPx, kGridTopPx), QPointF(m_right, kGridTopPx), kNutWidthPx, color, Qt::SquareCap};
}

// With its stroke the ring spans 1.2 to 7.6, above the nut's top edge at 9.25.
DiagramRing FretboardGeometry::openMark(int string, const QColor &color) const
{
    return {QPointF(stringX(string), kMarkCenterYPx), kOpenRadiusPx, kMarkStrokePx, color};
}

DiagramCross FretboardGeometry::mutedMark(int string, const QColor &color) const
{
    return {QPointF(stringX(string), kMarkCenterYPx), QPointF(kCrossHalfSizePx, kCrossHalfSizePx), kMarkStrokePx, color};
}
