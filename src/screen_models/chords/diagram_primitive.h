#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <optional>
#include <variant>
#include <vector>

// What the diagram painters draw, in logical pixels of the diagram's box, as plain values that
// tests compare and paintDiagram() draws.

struct DiagramLine {
    QPointF from;
    QPointF to;
    double width = 1.0;
    QColor color;
    Qt::PenCapStyle cap = Qt::FlatCap;
    friend bool operator==(const DiagramLine &, const DiagramLine &) = default;
};

// A filled circle.
struct DiagramDot {
    QPointF center;
    double radius = 0;
    QColor color;
    friend bool operator==(const DiagramDot &, const DiagramDot &) = default;
};

// A stroked circle.
struct DiagramRing {
    QPointF center;
    double radius = 0;
    double width = 1.0;
    QColor color;
    friend bool operator==(const DiagramRing &, const DiagramRing &) = default;
};

// Two crossing strokes from corner to corner of the box halfSize around the centre.
struct DiagramCross {
    QPointF center;
    QPointF halfSize;
    double width = 1.0;
    QColor color;
    friend bool operator==(const DiagramCross &, const DiagramCross &) = default;
};

// A rectangle with its own corner radii at the top and at the bottom, filled and/or outlined:
// a barre is a pill (both radii half its height), a piano key rounds its bottom corners only.
struct DiagramRect {
    QRectF rect;
    double topRadius = 0;
    double bottomRadius = 0;
    std::optional<QColor> fill;
    std::optional<QColor> border;
    double borderWidth = 1.0;
    friend bool operator==(const DiagramRect &, const DiagramRect &) = default;
};

// A stroked arc; angles in radians from the positive x axis, growing clockwise on screen.
struct DiagramArc {
    QPointF center;
    double radius = 0;
    double startAngle = 0;
    double sweepAngle = 0;
    double width = 1.0;
    QColor color;
    friend bool operator==(const DiagramArc &, const DiagramArc &) = default;
};

// Which point of a line of text lands on its anchor.
enum class TextAnchor {
    leftMiddle,     // left edge, middle of the line's height
    centerMiddle,   // horizontal centre, middle of the line's height
    centerBaseline, // horizontal centre, alphabetic baseline
};

struct DiagramText {
    QString text;
    QPointF anchor;
    TextAnchor placement = TextAnchor::leftMiddle;
    double pixelSize = 12;
    int weight = 400; // 100-900
    double letterSpacing = 0;
    QColor color;
    // When set, the text is moved so that its left edge stays between 0 and this width minus
    // its own width.
    std::optional<double> keepInsideWidth;
    friend bool operator==(const DiagramText &, const DiagramText &) = default;
};

using DiagramPrimitive = std::variant<DiagramLine, DiagramDot, DiagramRing, DiagramCross, DiagramRect, DiagramArc, DiagramText>;
using DiagramPrimitives = std::vector<DiagramPrimitive>;

// Every position, length, stroke and text size multiplied by the factor, then moved by the
// offset, as drawing in a scaled and moved coordinate system would.
DiagramPrimitives scaledPrimitives(const DiagramPrimitives &primitives, double factor, QPointF offset = {});
