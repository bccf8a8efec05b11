/*
 * Builds the chord-chart glyph as primitives at fixed design coordinates in one colour, then
 * scales the whole list to the requested width. Later primitives are painted over earlier ones, so
 * the dots go in last.
 */
#include "screen_models/chords/chord_diagram_painter.h"

#include <array>

namespace {

constexpr double kGlyphDesignSizePx = 24;
constexpr double kGlyphLeftPx = 5;
constexpr double kGlyphRightPx = 19;
constexpr double kGlyphTopBarYPx = 4.75;
constexpr double kGlyphStringBottomPx = 21;
constexpr std::array<double, 4> kGlyphStringXs{5.0, 9.67, 14.33, 19.0};
constexpr std::array<double, 2> kGlyphFretYs{10.2, 15.6};
constexpr double kGlyphFretOpacity = 0.75;
constexpr double kGlyphDotRadiusPx = 2.3;
constexpr std::array<QPointF, 3> kGlyphDots{QPointF(14.33, 8.1), QPointF(5.0, 12.9), QPointF(9.67, 12.9)};

} // namespace

ChordDiagramPainter::ChordDiagramPainter(QColor color) : m_color(std::move(color)) {}

DiagramPrimitives ChordDiagramPainter::primitives(QSizeF size) const
{
    DiagramPrimitives design;
    design.push_back(
        DiagramLine{QPointF(kGlyphLeftPx, kGlyphTopBarYPx), QPointF(kGlyphRightPx, kGlyphTopBarYPx), 2.5, m_color, Qt::RoundCap});
    for (double x : kGlyphStringXs)
        design.push_back(DiagramLine{QPointF(x, kGlyphTopBarYPx), QPointF(x, kGlyphStringBottomPx), 1.5, m_color, Qt::RoundCap});
    QColor fretColor = m_color;
    // Multiplies the colour's own alpha instead of replacing it, so a colour at 0.8 gives fret
    // lines at 0.6.
    fretColor.setAlphaF(fretColor.alphaF() * kGlyphFretOpacity);
    for (double y : kGlyphFretYs)
        design.push_back(DiagramLine{QPointF(kGlyphLeftPx, y), QPointF(kGlyphRightPx, y), 1.1, fretColor, Qt::RoundCap});
    for (const QPointF &dot : kGlyphDots)
        design.push_back(DiagramDot{dot, kGlyphDotRadiusPx, m_color});
    // Strokes and radii scale too: a width of 48 doubles the 1.5 wide strings to 3. The height is
    // not read.
    return scaledPrimitives(design, size.width() / kGlyphDesignSizePx);
}
