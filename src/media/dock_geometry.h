#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Where a docked player may sit over the pages: an area inset 4 px on every side, in which a place
// is kept as fractions of the free travel (0 at the left or top edge, 1 at the right or bottom), so
// it keeps its relative place when the window changes size.
namespace dockGeometry {

inline constexpr qreal kInsetPx = 4;
inline constexpr qreal kSnapDistancePx = 24;

struct Fraction {
    qreal x = 1;
    qreal y = 1;
    bool operator==(const Fraction &) const = default;
};

// The pages area inset by 4 px; never negative.
QRectF dragArea(QSizeF area);
// How far the dock can travel in each direction; 0 when it does not fit.
QSizeF freeRange(QSizeF area, QSizeF dock);
// The top left corner of the dock at a fraction of the travel.
QPointF pixelOf(Fraction fraction, QSizeF area, QSizeF dock);
// The fraction of the travel at a top left corner, each within 0..1; 0 where there is no travel.
Fraction fractionOf(QPointF pixel, QSizeF area, QSizeF dock);
// The corner kept inside the drag area (the top left edge wins when the dock does not fit).
QPointF limit(QPointF pixel, QSizeF area, QSizeF dock);
// The corner moved onto an edge within 24 px of it; the left (top) edge wins when both are.
QPointF snap(QPointF pixel, QSizeF area, QSizeF dock);

} // namespace dockGeometry
