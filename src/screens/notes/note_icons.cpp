/*
 * Draws the note icons as vector shapes in one given colour. Each function uses the square's top
 * left corner as origin and its width as the unit, so positions and line widths are fractions that
 * scale with the icon. The height is not read, so the rectangle has to be square. The painter's
 * state is saved first and restored last, leaving the caller's pen, brush and hints as they were.
 */
#include "screens/notes/note_icons.h"

#include <QPainter>
#include <QPainterPath>

void paintGroupIcon(QPainter &painter, const QRectF &square, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const double s = square.width();
    const QPointF o = square.topLeft();
    // Two people behind, one in front.
    for (const double x : {0.22, 0.78}) {
        painter.drawEllipse(QPointF(o.x() + x * s, o.y() + 0.32 * s), 0.12 * s, 0.12 * s);
        // Qt counts angles in sixteenths of a degree, so 180 * 16 is a half turn and the chord is
        // the upper half of the ellipse: shoulders with a flat base.
        painter.drawChord(QRectF(o.x() + (x - 0.2) * s, o.y() + 0.5 * s, 0.4 * s, 0.4 * s), 0, 180 * 16);
    }
    painter.drawEllipse(QPointF(o.x() + 0.5 * s, o.y() + 0.36 * s), 0.15 * s, 0.15 * s);
    // The rectangle reaches 1.08 of the side, past the square, but only its upper half is drawn,
    // so the base lies at 0.56 + 0.26 = 0.82.
    painter.drawChord(QRectF(o.x() + 0.24 * s, o.y() + 0.56 * s, 0.52 * s, 0.52 * s), 0, 180 * 16);
    painter.restore();
}

void paintPushPinIcon(QPainter &painter, const QRectF &square, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = square.width();
    const QPointF o = square.topLeft();
    QPainterPath head;
    head.moveTo(o + QPointF(0.3 * s, 0.08 * s));
    head.lineTo(o + QPointF(0.7 * s, 0.08 * s));
    head.lineTo(o + QPointF(0.62 * s, 0.42 * s));
    head.lineTo(o + QPointF(0.8 * s, 0.6 * s));
    head.lineTo(o + QPointF(0.2 * s, 0.6 * s));
    head.lineTo(o + QPointF(0.38 * s, 0.42 * s));
    head.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(head);
    // The head is filled without a pen; the needle is a stroke and needs one. Its round cap adds
    // half the line width, so it ends at 0.94 + 0.05 = 0.99, just inside the square.
    painter.setPen(QPen(color, 0.1 * s, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(o + QPointF(0.5 * s, 0.6 * s), o + QPointF(0.5 * s, 0.94 * s));
    painter.restore();
}

void paintPersonOutlineIcon(QPainter &painter, const QRectF &square, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = square.width();
    const QPointF o = square.topLeft();
    painter.setPen(QPen(color, 0.08 * s));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(o.x() + 0.5 * s, o.y() + 0.32 * s), 0.16 * s, 0.16 * s);
    // Only the upper half of the 0.6 circle is drawn, ending at 0.58 + 0.3 = 0.88, where the line
    // below closes the shoulders.
    painter.drawArc(QRectF(o.x() + 0.2 * s, o.y() + 0.58 * s, 0.6 * s, 0.6 * s), 0, 180 * 16);
    painter.drawLine(QPointF(o.x() + 0.2 * s, o.y() + 0.88 * s), QPointF(o.x() + 0.8 * s, o.y() + 0.88 * s));
    painter.restore();
}
