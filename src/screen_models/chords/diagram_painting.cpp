/*
 * Draws diagram primitives with QPainter and measures their text. paintDiagram visits the list in
 * order with Draw, whose overloads each set the pen, brush or font they depend on, since the
 * painter keeps what the previous primitive set. Text is measured and drawn with the same font and
 * device, so diagramTextBox reports the box that the drawing uses.
 */
#include "screen_models/chords/diagram_painting.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <numbers>

namespace {

// A one-pixel image, built on the first call and kept, that supplies the resolution for measuring
// text without a painter.
const QPaintDevice &neutralDevice()
{
    static const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    return device;
}

QPen strokePen(const QColor &color, double width, Qt::PenCapStyle cap = Qt::FlatCap)
{
    QPen pen(color, width);
    pen.setCapStyle(cap);
    return pen;
}

double degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

// Traced clockwise from the top edge; each radius shrinks to fit the rectangle.
QPainterPath roundedRectPath(const QRectF &rect, double topRadius, double bottomRadius)
{
    // Half the shorter side is the largest radius that fits: a 20 x 8 rectangle asked for 10 gets
    // 4 and becomes a pill.
    const double limit = std::min(rect.width(), rect.height()) / 2;
    const double top = std::clamp(topRadius, 0.0, limit);
    const double bottom = std::clamp(bottomRadius, 0.0, limit);
    QPainterPath path;
    path.moveTo(rect.left() + top, rect.top());
    path.lineTo(rect.right() - top, rect.top());
    // Qt's angles grow counter-clockwise from three o'clock, so 90 with a sweep of -90 runs
    // clockwise from the top to the right side.
    path.arcTo(QRectF(rect.right() - 2 * top, rect.top(), 2 * top, 2 * top), 90, -90);
    path.lineTo(rect.right(), rect.bottom() - bottom);
    path.arcTo(QRectF(rect.right() - 2 * bottom, rect.bottom() - 2 * bottom, 2 * bottom, 2 * bottom), 0, -90);
    path.lineTo(rect.left() + bottom, rect.bottom());
    path.arcTo(QRectF(rect.left(), rect.bottom() - 2 * bottom, 2 * bottom, 2 * bottom), 270, -90);
    path.lineTo(rect.left(), rect.top() + top);
    path.arcTo(QRectF(rect.left(), rect.top(), 2 * top, 2 * top), 180, -90);
    path.closeSubpath();
    return path;
}

struct Draw {
    QPainter &painter;

    void operator()(const DiagramLine &line) const
    {
        painter.setPen(strokePen(line.color, line.width, line.cap));
        painter.drawLine(line.from, line.to);
    }
    void operator()(const DiagramDot &dot) const
    {
        painter.setPen(Qt::NoPen);
        painter.setBrush(dot.color);
        painter.drawEllipse(dot.center, dot.radius, dot.radius);
    }
    void operator()(const DiagramRing &ring) const
    {
        painter.setPen(strokePen(ring.color, ring.width));
        // Without this the brush of an earlier dot would fill the ring.
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(ring.center, ring.radius, ring.radius);
    }
    void operator()(const DiagramCross &cross) const
    {
        painter.setPen(strokePen(cross.color, cross.width));
        const QPointF c = cross.center;
        const QPointF h = cross.halfSize;
        painter.drawLine(c - h, c + h);
        painter.drawLine(QPointF(c.x() + h.x(), c.y() - h.y()), QPointF(c.x() - h.x(), c.y() + h.y()));
    }
    void operator()(const DiagramRect &rect) const
    {
        const QPainterPath path = roundedRectPath(rect.rect, rect.topRadius, rect.bottomRadius);
        // The fill comes first because the border is centred on the edge and its inner half would
        // be covered.
        if (rect.fill)
            painter.fillPath(path, *rect.fill);
        if (rect.border)
            painter.strokePath(path, strokePen(*rect.border, rect.borderWidth));
    }
    void operator()(const DiagramArc &arc) const
    {
        const QRectF bounds(arc.center.x() - arc.radius, arc.center.y() - arc.radius, 2 * arc.radius, 2 * arc.radius);
        QPainterPath path;
        // Qt counts angles counter-clockwise; the primitives count them clockwise, as the screen's y grows down.
        path.arcMoveTo(bounds, -degrees(arc.startAngle));
        // A start of pi/2 points down on screen and becomes -90 for Qt. The move before it keeps
        // arcTo from joining the arc to the path's origin with a line.
        path.arcTo(bounds, -degrees(arc.startAngle), -degrees(arc.sweepAngle));
        painter.strokePath(path, strokePen(arc.color, arc.width));
    }
    void operator()(const DiagramText &text) const
    {
        const QFont font = diagramFont(text.pixelSize, text.weight, text.letterSpacing, *painter.device());
        const QRectF box = diagramTextBox(text, painter.device());
        painter.setFont(font);
        painter.setPen(text.color);
        // drawText expects the baseline, so the ascent is added to the top of the box.
        painter.drawText(QPointF(box.left(), box.top() + QFontMetricsF(font, painter.device()).ascent()), text.text);
    }
};

} // namespace

QFont diagramFont(double pixelSize, int weight, double letterSpacing, const QPaintDevice &device)
{
    QFont font = QGuiApplication::font();
    // QFont takes pixel sizes only as whole numbers, so the size goes in as points: 12.5 pixels at
    // 96 dpi are 9.375 points.
    font.setPointSizeF(pixelSize * 72.0 / device.logicalDpiY());
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

QRectF diagramTextBox(const DiagramText &text, const QPaintDevice *device)
{
    const QPaintDevice &on = device ? *device : neutralDevice();
    const QFontMetricsF metrics(diagramFont(text.pixelSize, text.weight, text.letterSpacing, on), &on);
    const double width = metrics.horizontalAdvance(text.text);
    const double height = metrics.height();
    double left = text.placement == TextAnchor::leftMiddle ? text.anchor.x() : text.anchor.x() - width / 2;
    const double top = text.placement == TextAnchor::centerBaseline ? text.anchor.y() - metrics.ascent() : text.anchor.y() - height / 2;
    // Text 30 wide in a width of 84 may start at 54 at most. The inner max keeps the upper bound
    // from falling below 0, which std::clamp does not allow; text that is too wide starts at 0.
    if (text.keepInsideWidth)
        left = std::clamp(left, 0.0, std::max(0.0, *text.keepInsideWidth - width));
    return {left, top, width, height};
}

void paintDiagram(QPainter &painter, const DiagramPrimitives &primitives)
{
    // Paired with restore() so that the caller gets back its pen, brush, font and render hints.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const DiagramPrimitive &primitive : primitives)
        std::visit(Draw{painter}, primitive);
    painter.restore();
}
