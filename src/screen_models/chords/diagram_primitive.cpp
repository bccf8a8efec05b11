/*
 * Scales and moves a list of primitives by visiting each with Scale, which works on a copy and
 * leaves the input list as it was. Points get the factor and the offset, lengths the factor alone;
 * colours, angles and weights stay.
 */
#include "screen_models/chords/diagram_primitive.h"

namespace {

struct Scale {
    double factor;
    QPointF offset;

    // The factor comes before the offset: (10, 4) at factor 2 with offset (3, 0) lands on (23, 8).
    QPointF place(QPointF point) const { return point * factor + offset; }

    DiagramPrimitive operator()(DiagramLine line) const
    {
        line.from = place(line.from);
        line.to = place(line.to);
        line.width *= factor;
        return line;
    }
    DiagramPrimitive operator()(DiagramDot dot) const
    {
        dot.center = place(dot.center);
        dot.radius *= factor;
        return dot;
    }
    DiagramPrimitive operator()(DiagramRing ring) const
    {
        ring.center = place(ring.center);
        ring.radius *= factor;
        ring.width *= factor;
        return ring;
    }
    DiagramPrimitive operator()(DiagramCross cross) const
    {
        cross.center = place(cross.center);
        // A distance from the centre, not a position, so the offset must not be added.
        cross.halfSize *= factor;
        cross.width *= factor;
        return cross;
    }
    DiagramPrimitive operator()(DiagramRect rect) const
    {
        rect.rect = QRectF(place(rect.rect.topLeft()), rect.rect.size() * factor);
        rect.topRadius *= factor;
        rect.bottomRadius *= factor;
        rect.borderWidth *= factor;
        return rect;
    }
    DiagramPrimitive operator()(DiagramArc arc) const
    {
        // The angles need no change, because one factor for both axes keeps a circle a circle.
        arc.center = place(arc.center);
        arc.radius *= factor;
        arc.width *= factor;
        return arc;
    }
    DiagramPrimitive operator()(DiagramText text) const
    {
        text.anchor = place(text.anchor);
        text.pixelSize *= factor;
        text.letterSpacing *= factor;
        if (text.keepInsideWidth)
            *text.keepInsideWidth *= factor;
        return text;
    }
};

} // namespace

DiagramPrimitives scaledPrimitives(const DiagramPrimitives &primitives, double factor, QPointF offset)
{
    DiagramPrimitives scaled;
    scaled.reserve(primitives.size());
    for (const DiagramPrimitive &primitive : primitives)
        scaled.push_back(std::visit(Scale{factor, offset}, primitive));
    return scaled;
}
