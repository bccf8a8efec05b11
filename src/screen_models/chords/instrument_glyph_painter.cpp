/*
 * Draws a small picture of an instrument as primitives scaled to the given box. primitives() picks
 * one helper by instrument, and the helper appends its parts to the shared list. The fretboard,
 * piano and bass glyphs take shares of the box's width and height and so stretch with it, while
 * the ukulele has a fixed design that keeps its proportions and is centred.
 */
#include "screen_models/chords/instrument_glyph_painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int kBoldWeight = 700;

// The ukulele glyph's design box and parts.
constexpr double kUkuleleDesignWidth = 24;
constexpr double kUkuleleDesignHeight = 17;
// The two body circles must overlap for the outline to join: their centres are about 7.99 apart
// and their radii add up to 8.9.
constexpr QPointF kLowerBodyCenter(6.5, 10.5);
constexpr double kLowerBodyRadius = 5;
constexpr QPointF kUpperBodyCenter(13.56, 6.75);
constexpr double kUpperBodyRadius = 3.9;
constexpr QPointF kSoundHoleCenter(8.6, 9.4);
constexpr double kSoundHoleRadius = 1.7;
constexpr QPointF kNeckFrom(16.3, 5.3), kNeckTo(21.1, 2.9);
constexpr QPointF kHeadFrom(20.4, 1.7), kHeadTo(21.8, 4.1);
constexpr double kNeckStroke = 1.7;
constexpr double kBaritoneLetterX = 19.3;
constexpr double kBaritoneLetterBaseline = 16;
constexpr double kBaritoneLetterSize = 10.5;

// The flat cap ends the stroke exactly at its end points, so lines do not reach past the frame or
// grid they belong to.
DiagramLine line(QPointF from, QPointF to, const QColor &color, double width = 1.0)
{
    return {from, to, width, color, Qt::FlatCap};
}

// Six strings and three frets from edge to edge: in a 21 x 15 box the strings are 4.2 apart and
// the frets 7.5.
void drawFretboardGlyph(DiagramPrimitives &drawn, QSizeF size, const QColor &color)
{
    const double w = size.width(), h = size.height();
    for (int i = 0; i <= 5; ++i)
        drawn.push_back(line(QPointF(i * w / 5, 0), QPointF(i * w / 5, h), color));
    for (int i = 0; i <= 2; ++i)
        drawn.push_back(line(QPointF(0, i * h / 2), QPointF(w, i * h / 2), color));
}

// Four white keys in one frame. The dividers start at 0.4 of the height, above the black keys'
// lower edge at 0.62, and each lies within a black key's width, so the two join without a gap.
void drawPianoGlyph(DiagramPrimitives &drawn, QSizeF size, const QColor &color)
{
    const double w = size.width(), h = size.height();
    drawn.push_back(DiagramRect{QRectF(0, 0, w, h), 0, 0, std::nullopt, color, 1.0});
    for (double share : {0.25, 0.5, 0.75})
        drawn.push_back(line(QPointF(share * w, 0.4 * h), QPointF(share * w, h), color));
    const double keyWidth = 0.15 * w;
    for (double share : {0.22, 0.5, 0.78})
        drawn.push_back(DiagramRect{QRectF(share * w - keyWidth / 2, 0, keyWidth, 0.62 * h), 0, 0, color, std::nullopt, 0});
}

// The strings and frets take the left 55% of the width and the digit is centred in the rest: at
// width 20 the grid ends at 11 and the digit sits at 15.5.
void drawBassGlyph(DiagramPrimitives &drawn, QSizeF size, const QColor &color, const QString &variantDigit)
{
    const double w = size.width(), h = size.height();
    const double a = 0.55 * w;
    for (double x : {0.0, a / 2, a})
        drawn.push_back(line(QPointF(x, 0), QPointF(x, h), color, 1.7));
    for (double y : {h / 3, 2 * h / 3})
        drawn.push_back(line(QPointF(0, y), QPointF(a, y), color));
    drawn.push_back(DiagramText{variantDigit, QPointF(a + (w - a) / 2, h / 2), TextAnchor::centerMiddle, 0.75 * h, kBoldWeight, 0, color,
                                std::nullopt});
}

void drawUkuleleGlyph(DiagramPrimitives &drawn, QSizeF size, const QColor &color, bool baritone)
{
    const double w = size.width(), h = size.height();
    // The tighter side sets the scale and the other side's spare room is halved. A 21 x 15 box
    // gives min(0.875, 0.882) = 0.875, which leaves 0.0625 above and below the design.
    const double s = std::min(w / kUkuleleDesignWidth, h / kUkuleleDesignHeight);
    const QPointF offset((w - kUkuleleDesignWidth * s) / 2, (h - kUkuleleDesignHeight * s) / 2);
    // For positions only; lengths such as radii are multiplied by s without the offset.
    const auto at = [&](QPointF design) { return design * s + offset; };
    // Strokes shrink with the glyph but stop at 1.0, so at scale 0.875 the outline is still 1.0
    // wide and the neck 1.49.
    const double stroke = std::max(1.0, s);
    const double neckStroke = std::max(1.0, kNeckStroke * s);
    const UkuleleSmallBoutArc &arc = ukuleleSmallBoutArc();
    drawn.push_back(DiagramRing{at(kLowerBodyCenter), kLowerBodyRadius * s, stroke, color});
    drawn.push_back(DiagramArc{at(kUpperBodyCenter), kUpperBodyRadius * s, arc.startAngle, arc.sweepAngle, stroke, color});
    drawn.push_back(DiagramDot{at(kSoundHoleCenter), kSoundHoleRadius * s, color});
    drawn.push_back(line(at(kNeckFrom), at(kNeckTo), color, neckStroke));
    drawn.push_back(line(at(kHeadFrom), at(kHeadTo), color, neckStroke));
    // The letter's size follows the box height, not s, so the two part slightly when the width
    // limits the scale.
    if (baritone)
        drawn.push_back(DiagramText{QStringLiteral("B"), at(QPointF(kBaritoneLetterX, kBaritoneLetterBaseline)), TextAnchor::centerBaseline,
                                    h * kBaritoneLetterSize / kUkuleleDesignHeight, kBoldWeight, 0, color, w});
}

} // namespace

// Computed once, on the first call, in design units; the angles do not change with scale or
// offset, so every glyph size shares them. The law of cosines gives the angle at the upper centre
// between the line to the lower centre and a crossing point. Here c is about 0.868 and half about
// 30 degrees.
const UkuleleSmallBoutArc &ukuleleSmallBoutArc()
{
    static const UkuleleSmallBoutArc arc = [] {
        const QPointF between = kLowerBodyCenter - kUpperBodyCenter;
        const double d = std::hypot(between.x(), between.y());
        const double c = (d * d + kUpperBodyRadius * kUpperBodyRadius - kLowerBodyRadius * kLowerBodyRadius) / (2 * d * kUpperBodyRadius);
        // Circles that do not cross have no part to cut away, so the whole circle is drawn. The
        // test also keeps acos within its domain.
        if (c <= -1 || c >= 1)
            return UkuleleSmallBoutArc{0, 2 * std::numbers::pi};
        const double half = std::acos(c);
        // The direction to the lower centre is about 152 degrees, so the arc starts at about 182
        // and sweeps about 300, leaving out the 60 degrees inside the lower body.
        return UkuleleSmallBoutArc{std::atan2(between.y(), between.x()) + half, 2 * std::numbers::pi - 2 * half};
    }();
    return arc;
}

InstrumentGlyphPainter::InstrumentGlyphPainter(ChordDiagramInstrument instrument, QColor color)
    : m_instrument(instrument), m_color(std::move(color))
{
}

DiagramPrimitives InstrumentGlyphPainter::primitives(QSizeF size) const
{
    DiagramPrimitives drawn;
    switch (m_instrument) {
    case ChordDiagramInstrument::guitar: drawFretboardGlyph(drawn, size, m_color); break;
    case ChordDiagramInstrument::piano: drawPianoGlyph(drawn, size, m_color); break;
    // The tuning is dereferenced unchecked, so each of these three values must have one.
    case ChordDiagramInstrument::bass4:
    case ChordDiagramInstrument::bass5:
    case ChordDiagramInstrument::bass6:
        // The digit is the string count.
        drawBassGlyph(drawn, size, m_color, QString::number(bassTuningFor(m_instrument)->size()));
        break;
    case ChordDiagramInstrument::ukulele: drawUkuleleGlyph(drawn, size, m_color, false); break;
    case ChordDiagramInstrument::ukuleleBaritone: drawUkuleleGlyph(drawn, size, m_color, true); break;
    }
    return drawn;
}
