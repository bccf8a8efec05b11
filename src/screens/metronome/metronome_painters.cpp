/*
 * Paints the metronome's swinging arm and a glow around the edge of an area. paintMetronome
 * derives a pivot and a radius from the box, then paints from back to front: body, range arc, arm,
 * pivot, weight. Arc, arm and weight share that pivot and radius, so they stay lined up at any box
 * size. Both functions keep no state and restore the painter.
 */
#include "screens/metronome/metronome_painters.h"

#include "screen_models/colors.h"
#include "screen_models/metronome/metronome_tick.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kSwingAngle = std::numbers::pi / 7;
// Half of kEdgeWidthPx: a stroke is centred on its path, so this inset puts its outer edge on the
// area's own edge.
constexpr double kEdgeInsetPx = 4;
constexpr double kEdgeWidthPx = 8;

} // namespace

void paintMetronome(QPainter &painter, const QRectF &box, const MetronomeBeatFrame &frame, const QColor &accent, const QColor &outline)
{
    const double w = box.width();
    const double h = box.height();
    const double cx = box.left() + w / 2;
    const double top = box.top();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    QPainterPath body;
    body.moveTo(cx - 0.3 * w, top + 0.92 * h);
    body.lineTo(cx + 0.3 * w, top + 0.92 * h);
    body.lineTo(cx + 0.13 * w, top + 0.58 * h);
    body.lineTo(cx - 0.13 * w, top + 0.58 * h);
    body.closeSubpath();
    painter.fillPath(body, withOpacity(outline, 0.5));
    painter.setPen(QPen(outline, 1.2));
    painter.drawPath(body);

    // The pivot sits 35% down the body. For a box 100 high it is 69.9 below the top, and r is
    // 65.9.
    const QPointF pivot(cx, top + 0.58 * h + 0.35 * (0.92 * h - 0.58 * h));
    const double r = pivot.y() - (top + 0.04 * h);

    // The upper arc between the two extremes.
    QPen range(withOpacity(accent, 0.45), 1.4);
    painter.setPen(range);
    painter.setBrush(Qt::NoBrush);
    const QRectF circle(pivot.x() - r, pivot.y() - r, 2 * r, 2 * r);
    // drawArc takes sixteenths of a degree, counter-clockwise from three o'clock. pi/7 is about
    // 25.7 degrees, so the arc starts at 115.7 (1851), left of the top, and the negative span
    // (-823) sweeps it clockwise.
    const double startDegrees = 90 + kSwingAngle * 180 / std::numbers::pi;
    painter.drawArc(circle, static_cast<int>(std::lround(startDegrees * 16)), static_cast<int>(std::lround(-2 * kSwingAngle * 180 / std::numbers::pi * 16)));

    // Zero points straight up and a positive swing leans right; the clamp keeps the tip on the
    // arc.
    const double angle = std::clamp(frame.swing, -1.0, 1.0) * kSwingAngle;
    const QPointF tip(cx + std::sin(angle) * r, pivot.y() - std::cos(angle) * r);
    QPen arm(accent, 2.2);
    arm.setCapStyle(Qt::RoundCap);
    painter.setPen(arm);
    painter.drawLine(pivot, tip);

    painter.setPen(Qt::NoPen);
    painter.setBrush(outline);
    painter.drawEllipse(pivot, 2.5, 2.5);
    const QPointF weight = pivot + 0.7 * (tip - pivot);
    if (frame.flash) {
        painter.setBrush(withOpacity(accent, 0.35));
        painter.drawEllipse(weight, 11, 11);
    }
    painter.setBrush(accent);
    const double weightRadius = frame.flash ? 6.5 : 4.5;
    painter.drawEllipse(weight, weightRadius, weightRadius);
    painter.restore();
}

void paintMetronomeEdgeGlow(QPainter &painter, const QRectF &area, double glow, const QColor &color)
{
    // The negated test also turns away NaN, which a plain glow <= 0 would let through.
    if (!(glow > 0))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withOpacity(color, std::min(glow, 1.0)), kEdgeWidthPx));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area.adjusted(kEdgeInsetPx, kEdgeInsetPx, -kEdgeInsetPx, -kEdgeInsetPx));
    painter.restore();
}
