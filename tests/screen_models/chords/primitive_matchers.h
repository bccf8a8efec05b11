/*
 * Gives the painter tests their means of comparison. The nearlyEqual overloads build on each
 * other, from numbers through points and rectangles to whole primitives, and describe turns a
 * primitive into text for failure messages. primitivesMatch uses both to compare two lists and
 * report where they differ, while primitivesOf picks out one kind of primitive for tests that look
 * at selected shapes.
 */
#pragma once

// Comparing drawing primitives up to rounding, and printing them readably when they differ.

#include "screen_models/chords/diagram_primitive.h"
#include "support/qt_printers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <ostream>
#include <sstream>
#include <string>

// The tolerance is absolute, which suits coordinates of tens or hundreds: 0.55 * 21 and 11.55 may
// differ in the last bits and still match. A NaN on either side makes the comparison false.
inline bool nearlyEqual(double a, double b)
{
    return std::abs(a - b) < 1e-6;
}

inline bool nearlyEqual(QPointF a, QPointF b)
{
    return nearlyEqual(a.x(), b.x()) && nearlyEqual(a.y(), b.y());
}

inline bool nearlyEqual(const QRectF &a, const QRectF &b)
{
    return nearlyEqual(a.topLeft(), b.topLeft()) && nearlyEqual(a.width(), b.width()) && nearlyEqual(a.height(), b.height());
}

inline bool nearlyEqual(const DiagramPrimitive &a, const DiagramPrimitive &b)
{
    // Two kinds never match. This check must also come first because std::get below throws when b
    // holds another kind than a.
    if (a.index() != b.index())
        return false;
    // Visiting a alone is enough: once the indexes agree, the type found there is also the one to
    // take from b.
    return std::visit(
        [&](const auto &left) {
            using T = std::decay_t<decltype(left)>;
            const T &right = std::get<T>(b);
            // Lengths and angles are compared with the tolerance, but colours, enums, texts and
            // weights exactly. A rect's border width counts only if there is a border, so
            // borderless rects match whatever width they carry. The final else handles texts; a
            // new kind of primitive needs its own branch before it.
            if constexpr (std::is_same_v<T, DiagramLine>)
                return nearlyEqual(left.from, right.from) && nearlyEqual(left.to, right.to) && nearlyEqual(left.width, right.width) &&
                       left.color == right.color && left.cap == right.cap;
            else if constexpr (std::is_same_v<T, DiagramDot>)
                return nearlyEqual(left.center, right.center) && nearlyEqual(left.radius, right.radius) && left.color == right.color;
            else if constexpr (std::is_same_v<T, DiagramRing>)
                return nearlyEqual(left.center, right.center) && nearlyEqual(left.radius, right.radius) &&
                       nearlyEqual(left.width, right.width) && left.color == right.color;
            else if constexpr (std::is_same_v<T, DiagramCross>)
                return nearlyEqual(left.center, right.center) && nearlyEqual(left.halfSize, right.halfSize) &&
                       nearlyEqual(left.width, right.width) && left.color == right.color;
            else if constexpr (std::is_same_v<T, DiagramRect>)
                return nearlyEqual(left.rect, right.rect) && nearlyEqual(left.topRadius, right.topRadius) &&
                       nearlyEqual(left.bottomRadius, right.bottomRadius) && left.fill == right.fill && left.border == right.border &&
                       (!left.border || nearlyEqual(left.borderWidth, right.borderWidth));
            else if constexpr (std::is_same_v<T, DiagramArc>)
                return nearlyEqual(left.center, right.center) && nearlyEqual(left.radius, right.radius) &&
                       nearlyEqual(left.startAngle, right.startAngle) && nearlyEqual(left.sweepAngle, right.sweepAngle) &&
                       nearlyEqual(left.width, right.width) && left.color == right.color;
            else
                return left.text == right.text && nearlyEqual(left.anchor, right.anchor) && left.placement == right.placement &&
                       nearlyEqual(left.pixelSize, right.pixelSize) && left.weight == right.weight &&
                       nearlyEqual(left.letterSpacing, right.letterSpacing) && left.color == right.color &&
                       left.keepInsideWidth.has_value() == right.keepInsideWidth.has_value() &&
                       (!left.keepInsideWidth || nearlyEqual(*left.keepInsideWidth, *right.keepInsideWidth));
        },
        a);
}

inline std::ostream &operator<<(std::ostream &out, QPointF point)
{
    return out << '(' << point.x() << ", " << point.y() << ')';
}

inline std::ostream &operator<<(std::ostream &out, const QColor &color)
{
    // HexArgb includes the alpha, so a faded colour can be told from the solid one in a message.
    return out << color.name(QColor::HexArgb).toStdString();
}

inline std::string describe(const DiagramPrimitive &primitive)
{
    std::ostringstream text;
    std::ostream *out = &text;
    // The branches mirror those of nearlyEqual. Points and colours go through the two stream
    // operators above, which must therefore be declared before this function; cap and placement
    // appear as their enum numbers.
    std::visit(
        [out](const auto &p) {
            using T = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<T, DiagramLine>)
                *out << "Line " << p.from << "-" << p.to << " w" << p.width << ' ' << p.color << " cap" << int(p.cap);
            else if constexpr (std::is_same_v<T, DiagramDot>)
                *out << "Dot " << p.center << " r" << p.radius << ' ' << p.color;
            else if constexpr (std::is_same_v<T, DiagramRing>)
                *out << "Ring " << p.center << " r" << p.radius << " w" << p.width << ' ' << p.color;
            else if constexpr (std::is_same_v<T, DiagramCross>)
                *out << "Cross " << p.center << " half" << p.halfSize << " w" << p.width << ' ' << p.color;
            else if constexpr (std::is_same_v<T, DiagramRect>)
                *out << "Rect " << p.rect.topLeft() << ' ' << p.rect.width() << 'x' << p.rect.height() << " radii " << p.topRadius << '/'
                     << p.bottomRadius << " fill " << (p.fill ? *p.fill : QColor()) << " border " << (p.border ? *p.border : QColor())
                     << " w" << p.borderWidth;
            else if constexpr (std::is_same_v<T, DiagramArc>)
                *out << "Arc " << p.center << " r" << p.radius << " from " << p.startAngle << " sweep " << p.sweepAngle << " w" << p.width
                     << ' ' << p.color;
            else
                *out << "Text \"" << p.text.toStdString() << "\" at " << p.anchor << " placement " << int(p.placement) << " size "
                     << p.pixelSize << " weight " << p.weight << ' ' << p.color;
        },
        primitive);
    return text.str();
}

// Lists equal element by element, up to rounding.
inline ::testing::AssertionResult primitivesMatch(const DiagramPrimitives &actual, const DiagramPrimitives &expected)
{
    // Collects the text for the differences as they are found; it is returned only if there was
    // one.
    auto failure = ::testing::AssertionFailure();
    // Lists of different length can't be equal, even if the shorter one matches as far as it goes.
    bool same = actual.size() == expected.size();
    // Runs to the end of the longer list, so missing and surplus primitives are reported too.
    for (std::size_t i = 0; i < std::max(actual.size(), expected.size()); ++i) {
        // The bounds are tested before the elements are read. With 9 actual and 10 expected
        // entries, index 9 fails here without touching actual[9], and is printed as "(none)"
        // against the tenth expected entry.
        const bool match = i < actual.size() && i < expected.size() && nearlyEqual(actual[i], expected[i]);
        if (match)
            continue;
        same = false;
        failure << "\n  #" << i << " actual   " << (i < actual.size() ? describe(actual[i]) : std::string("(none)"));
        failure << "\n  #" << i << " expected " << (i < expected.size() ? describe(expected[i]) : std::string("(none)"));
    }
    return same ? ::testing::AssertionSuccess() : failure;
}

// The primitives of one kind, in drawing order.
template<typename T>
std::vector<T> primitivesOf(const DiagramPrimitives &primitives)
{
    // Holds copies, so the result stays valid when the list passed in was a temporary.
    std::vector<T> found;
    for (const DiagramPrimitive &primitive : primitives) {
        // get_if gives null for another kind, which skips that primitive.
        if (const T *p = std::get_if<T>(&primitive))
            found.push_back(*p);
    }
    return found;
}
