/*
 * Describes each motif as paths laid out in fractions of the picture, then paints them in faint
 * white. motifPrimitives() only computes geometry, paintMotif() turns that into pens and brushes,
 * and paintGeneratedGradient() separately paints the background that lies beneath. Positions
 * follow width and height, but radii and stroke widths follow the shorter side, so circles stay
 * round in a picture that is not square. Many marks reach past the edges and rely on the clip in
 * paintMotif() to be cut there.
 */
#include "screen_models/art/motif_drawing.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

namespace {

constexpr double kMotifStrokeOfSide = 0.035;
constexpr double kMotifFillOpacity = 0.15;

QPainterPath circle(QPointF centre, double radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

QPainterPath line(QPointF from, QPointF to)
{
    QPainterPath path(from);
    path.lineTo(to);
    return path;
}

} // namespace

std::vector<MotifPrimitive> motifPrimitives(GeneratedArtMotif motif, QSizeF size)
{
    const double w = size.width();
    const double h = size.height();
    const double s = std::min(w, h);
    const double stroke = s * kMotifStrokeOfSide;
    std::vector<MotifPrimitive> marks;
    auto strokeOf = [&](QPainterPath path, double opacity, double width) { marks.push_back({std::move(path), opacity, width}); };

    switch (motif) {
    case GeneratedArtMotif::rings:
        // At side 100 the centre is (84, 18) and the radii are 22, 44 and 66, so even the smallest
        // ring is cut at the top and right.
        for (double radius : {0.22, 0.44, 0.66})
            strokeOf(circle({0.84 * w, 0.18 * h}, radius * s), 0.10, stroke);
        break;
    case GeneratedArtMotif::arc:
        for (double radius : {0.74, 0.5}) {
            const QPointF centre(0.5 * w, 0.88 * h);
            const QRectF box(centre.x() - radius * s, centre.y() - radius * s, 2 * radius * s, 2 * radius * s);
            QPainterPath path;
            // Moves to the left end of the arc first; arcTo() would otherwise draw a line to it
            // from the origin.
            path.arcMoveTo(box, 180);
            path.arcTo(box, 180, -180); // the upper half, clockwise on screen
            strokeOf(path, 0.115, stroke);
        }
        break;
    case GeneratedArtMotif::chevron:
        // At height 100 the feet stand at 72 and 100 and the peaks at 28 and 56. The ends lie 6 %
        // outside the picture, which hides the round caps.
        for (double y : {0.72 * h, 1.0 * h}) {
            QPainterPath path({-0.06 * w, y});
            path.lineTo(0.5 * w, y - 0.44 * h);
            path.lineTo(1.06 * w, y);
            strokeOf(path, 0.10, stroke);
        }
        break;
    case GeneratedArtMotif::dotCluster:
        // At side 100 the dots sit at 60, 77 and 94 across and 14, 31 and 48 down, with radius
        // 3.8, so the whole cluster stays inside.
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                marks.push_back({circle({(0.6 + 0.17 * j) * w, (0.14 + 0.17 * i) * h}, 0.038 * s), kMotifFillOpacity, std::nullopt});
        }
        break;
    case GeneratedArtMotif::band:
        // Two parallel diagonals: a wide, fainter one and a thin one below it.
        strokeOf(line({-0.1 * w, 0.92 * h}, {0.92 * w, -0.1 * h}), 0.07, 0.16 * s);
        strokeOf(line({0.18 * w, 1.1 * h}, {1.1 * w, 0.18 * h}), 0.10, stroke);
        break;
    case GeneratedArtMotif::triangle: {
        QPainterPath path({0.16 * w, 0.94 * h});
        path.lineTo(0.62 * w, 0.1 * h);
        path.lineTo(1.08 * w, 0.94 * h);
        // Closing the path gives the last corner a round join like the others instead of two loose
        // ends.
        path.closeSubpath();
        strokeOf(path, 0.08, stroke);
        break;
    }
    case GeneratedArtMotif::squares:
        // The two outlines are separate marks, so where they cross their opacities add up and the
        // crossing looks brighter.
        for (QPointF corner : {QPointF(0.5 * w, -0.14 * h), QPointF(0.3 * w, 0.1 * h)}) {
            QPainterPath path;
            path.addRoundedRect(QRectF(corner, QSizeF(0.66 * s, 0.66 * s)), 0.09 * s, 0.09 * s);
            strokeOf(path, 0.09, stroke);
        }
        break;
    case GeneratedArtMotif::wave:
        for (double y : {0.3 * h, 0.52 * h}) {
            QPainterPath path({-0.05 * w, y});
            // A crest, then a trough. The control points lie 0.25 of the height away, so the curve
            // itself swings half that, 0.125. Both halves have the same slope where they meet,
            // which keeps the joint smooth.
            path.quadTo({0.2 * w, y - 0.25 * h}, {0.5 * w, y});
            path.quadTo({0.8 * w, y + 0.25 * h}, {1.05 * w, y});
            strokeOf(path, 0.115, stroke);
        }
        break;
    }
    return marks;
}

void paintMotif(QPainter &painter, GeneratedArtMotif motif, QSizeF size)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Narrows a clip the caller has set instead of replacing it; the save and restore around the
    // painting give the caller's state back.
    painter.setClipRect(QRectF(QPointF(0, 0), size), Qt::IntersectClip);
    for (const MotifPrimitive &mark : motifPrimitives(motif, size)) {
        QColor white(Qt::white);
        white.setAlphaF(static_cast<float>(mark.opacity));
        if (mark.strokeWidth) {
            painter.setPen(QPen(white, *mark.strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(white);
        }
        painter.drawPath(mark.path);
    }
    painter.restore();
}

void paintGeneratedGradient(QPainter &painter, const QString &name, QSizeF size, double primaryHue, double secondaryHue)
{
    const GradientDirection direction = gradientDirectionFor(name);
    // The hues change places here: gradientColorsFor() takes the secondary one first. Both are
    // doubles, so a mix-up would compile.
    const std::array<QColor, 3> colors = gradientColorsFor(name, secondaryHue, primaryHue);
    // Fractions become coordinates: (0, 0) to (1, 0.5) on a side of 200 runs from (0, 0) to (200,
    // 100). Past either end the gradient continues in its end colour.
    QLinearGradient gradient(direction.start.x() * size.width(), direction.start.y() * size.height(),
                             direction.end.x() * size.width(), direction.end.y() * size.height());
    for (std::size_t i = 0; i < colors.size(); ++i)
        gradient.setColorAt(kGeneratedArtStops[i], colors[i]);
    painter.fillRect(QRectF(QPointF(0, 0), size), gradient);
}
