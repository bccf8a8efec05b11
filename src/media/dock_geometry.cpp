/*
 * Converts a docked player's top left corner between pixels and fractions of its free travel, and
 * keeps or snaps it within the inset area. The functions hold no state and all derive their bounds
 * from dragArea.
 */
#include "media/dock_geometry.h"

#include <algorithm>

namespace dockGeometry {

namespace {

// With low 4 and high 200, 27 becomes 4, 180 becomes 200 and 100 stays. A value beyond an edge has
// a negative distance and lands on that edge too.
qreal snapAxis(qreal value, qreal low, qreal high)
{
    if (value - low <= kSnapDistancePx)
        return low;
    if (high - value <= kSnapDistancePx)
        return high;
    return value;
}

qreal fractionAxis(qreal value, qreal range)
{
    if (range <= 0)
        return 0;
    return std::clamp((value - kInsetPx) / range, 0.0, 1.0);
}

} // namespace

QRectF dragArea(QSizeF area)
{
    return QRectF(kInsetPx, kInsetPx, std::max(0.0, area.width() - 2 * kInsetPx), std::max(0.0, area.height() - 2 * kInsetPx));
}

QSizeF freeRange(QSizeF area, QSizeF dock)
{
    const QRectF drag = dragArea(area);
    return QSizeF(std::max(0.0, drag.width() - dock.width()), std::max(0.0, drag.height() - dock.height()));
}

// For an area 800 wide and a dock 200 wide the travel is 592, so fraction 0.5 gives 4 + 296 = 300;
// fractionOf turns 300 back into 0.5.
QPointF pixelOf(Fraction fraction, QSizeF area, QSizeF dock)
{
    const QSizeF range = freeRange(area, dock);
    return QPointF(kInsetPx + fraction.x * range.width(), kInsetPx + fraction.y * range.height());
}

Fraction fractionOf(QPointF pixel, QSizeF area, QSizeF dock)
{
    const QSizeF range = freeRange(area, dock);
    return Fraction{fractionAxis(pixel.x(), range.width()), fractionAxis(pixel.y(), range.height())};
}

QPointF limit(QPointF pixel, QSizeF area, QSizeF dock)
{
    const QRectF drag = dragArea(area);
    // The max keeps the upper bound from falling below the lower one, which std::clamp requires.
    const qreal maxX = std::max(drag.left(), drag.right() - dock.width());
    const qreal maxY = std::max(drag.top(), drag.bottom() - dock.height());
    return QPointF(std::clamp(pixel.x(), drag.left(), maxX), std::clamp(pixel.y(), drag.top(), maxY));
}

QPointF snap(QPointF pixel, QSizeF area, QSizeF dock)
{
    const QRectF drag = dragArea(area);
    const qreal maxX = std::max(drag.left(), drag.right() - dock.width());
    const qreal maxY = std::max(drag.top(), drag.bottom() - dock.height());
    return QPointF(snapAxis(pixel.x(), drag.left(), maxX), snapAxis(pixel.y(), drag.top(), maxY));
}

} // namespace dockGeometry
