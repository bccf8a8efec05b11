/*
 * Paints the two glyphs as plain strokes. The base widget fixes the size, scales the painter from
 * the 24-unit grid to pixels and calls the subclass's paintGlyph(), so coordinates and pen widths
 * there are both in grid units.
 */
#include "screens/key_tempo/capo_transpose_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace {

constexpr double kGridUnits = 24;

QPen roundPen(const QColor &color, double width)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

double degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

} // namespace

KeyTempoGlyphIcon::KeyTempoGlyphIcon(double size, QColor color, QWidget *parent) : QWidget(parent), m_size(size), m_color(color)
{
    setFixedSize(sizeHint());
    // Mouse events pass through to the widget beneath, so an icon laid over a control does not
    // swallow its clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize KeyTempoGlyphIcon::sizeHint() const
{
    // Rounds up so that a fractional size is not cut off: 17.5 gives an 18 pixel square, while the
    // painting still scales by 17.5.
    const int side = static_cast<int>(std::ceil(m_size));
    return {side, side};
}

void KeyTempoGlyphIcon::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void KeyTempoGlyphIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(m_size / kGridUnits, m_size / kGridUnits);
    paintGlyph(painter, m_color);
}

void CapoIcon::paintGlyph(QPainter &painter, const QColor &color) const
{
    painter.setPen(roundPen(color, 1.5));
    for (const double x : {5.0, 9.67, 14.33, 19.0})
        painter.drawLine(QPointF(x, 4.5), QPointF(x, 20.5));
    // Drawn after the strings so that the bar lies over them. Its round caps add 1.6 units at each
    // end, reaching from 1.7 to 22.3, still inside the grid.
    painter.setPen(roundPen(color, 3.2));
    painter.drawLine(QPointF(3.3, 8.3), QPointF(20.7, 8.3));
}

void TransposeIcon::paintGlyph(QPainter &painter, const QColor &color) const
{
    painter.setPen(roundPen(color, 1.8));
    painter.drawLine(QPointF(6.5, 4), QPointF(6.5, 16.5));
    // The open head: an arc from -1.65 rad sweeping 3.3 rad (y downwards, as the design grid).
    constexpr double radius = 5.8 / 2;
    const QRectF circle(8.7 - radius, 14.8 - radius, 2 * radius, 2 * radius);
    QPainterPath head;
    // Qt measures arc angles in degrees, counterclockwise, so the design's radians are negated:
    // the arc starts at about 94.5°, just left of the top, and sweeps -189° through the right side
    // to just left of the bottom. Without arcMoveTo(), arcTo() would first draw a line from the
    // path's origin.
    head.arcMoveTo(circle, -degrees(-1.65));
    head.arcTo(circle, -degrees(-1.65), -degrees(3.3));
    painter.drawPath(head);
    painter.setPen(roundPen(color, 2.2));
    painter.drawLine(QPointF(15.3, 5.5), QPointF(15.3, 19.5));
    painter.drawLine(QPointF(18.7, 5.5), QPointF(18.7, 19.5));
    painter.drawLine(QPointF(13.7, 11.4), QPointF(20.3, 9.2));
    painter.drawLine(QPointF(13.7, 15.8), QPointF(20.3, 13.6));
}
