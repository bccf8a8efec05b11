/*
 * Checks what two glyph painters put into a box of a given size, comparing lists of drawing
 * primitives instead of pixels. A painter is built from an ink colour, and for instruments also
 * from an enum value; primitives(size) then returns the shapes in drawing order. Some tests match
 * the whole list with primitivesMatch, while others filter it by kind with primitivesOf and check
 * chosen entries.
 */
#include "primitive_matchers.h"
#include "screen_models/chords/chord_diagram_painter.h"
#include "screen_models/chords/instrument_glyph_painter.h"

#include <gtest/gtest.h>
#include <numbers>

namespace {

using enum ChordDiagramInstrument;

const QColor kGlyphInk(0x30, 0x60, 0x90);

TEST(ChordDiagramPainter, DrawsTheChordChartGlyphInItsDesignBox)
{
    // Colours are compared exactly, not within a tolerance, so the expected fade must carry this
    // very alpha.
    QColor faded = kGlyphInk;
    faded.setAlphaF(0.75);
    // The order counts as much as the shapes. The four uprights split the span from 5 to 19 into
    // thirds of about 4.67, which gives 9.67 and 14.33.
    const DiagramPrimitives expected{
        DiagramLine{QPointF(5, 4.75), QPointF(19, 4.75), 2.5, kGlyphInk, Qt::RoundCap},
        DiagramLine{QPointF(5.0, 4.75), QPointF(5.0, 21), 1.5, kGlyphInk, Qt::RoundCap},
        DiagramLine{QPointF(9.67, 4.75), QPointF(9.67, 21), 1.5, kGlyphInk, Qt::RoundCap},
        DiagramLine{QPointF(14.33, 4.75), QPointF(14.33, 21), 1.5, kGlyphInk, Qt::RoundCap},
        DiagramLine{QPointF(19.0, 4.75), QPointF(19.0, 21), 1.5, kGlyphInk, Qt::RoundCap},
        DiagramLine{QPointF(5, 10.2), QPointF(19, 10.2), 1.1, faded, Qt::RoundCap},
        DiagramLine{QPointF(5, 15.6), QPointF(19, 15.6), 1.1, faded, Qt::RoundCap},
        DiagramDot{QPointF(14.33, 8.1), 2.3, kGlyphInk},
        DiagramDot{QPointF(5.0, 12.9), 2.3, kGlyphInk},
        DiagramDot{QPointF(9.67, 12.9), 2.3, kGlyphInk},
    };
    EXPECT_TRUE(primitivesMatch(ChordDiagramPainter(kGlyphInk).primitives(QSizeF(24, 24)), expected));
}

TEST(ChordDiagramPainter, KeepsItsProportionsAtAnySquareSize)
{
    // Doubling the 24 x 24 design box doubles positions and stroke alike: 4.75 becomes 9.5 and the
    // width 2.5 becomes 5.
    const DiagramPrimitives large = ChordDiagramPainter(kGlyphInk).primitives(QSizeF(48, 48));
    EXPECT_TRUE(nearlyEqual(large.front(), DiagramLine{QPointF(10, 9.5), QPointF(38, 9.5), 5, kGlyphInk, Qt::RoundCap}))
        << describe(large.front());
    const DiagramPrimitives small = ChordDiagramPainter(kGlyphInk).primitives(QSizeF(14, 14));
    EXPECT_TRUE(nearlyEqual(small.back(), DiagramDot{QPointF(9.67 * 14 / 24, 12.9 * 14 / 24), 2.3 * 14 / 24, kGlyphInk}));
    EXPECT_NE(ChordDiagramPainter(kGlyphInk), ChordDiagramPainter(Qt::black));
}

TEST(InstrumentGlyphPainter, DrawsAFretboardForTheGuitar)
{
    const std::vector<DiagramLine> lines = primitivesOf<DiagramLine>(InstrumentGlyphPainter(guitar, kGlyphInk).primitives(QSizeF(21, 15)));
    ASSERT_EQ(lines.size(), 9u);
    // Six lines leave five gaps, so the spacing is 21 / 5 = 4.2 and the outer two lie on the box
    // edges.
    for (int i = 0; i <= 5; ++i)
        EXPECT_TRUE(
            nearlyEqual(DiagramPrimitive(lines[i]), DiagramLine{QPointF(i * 4.2, 0), QPointF(i * 4.2, 15), 1, kGlyphInk, Qt::FlatCap}));
    // The cross lines follow the six uprights, hence the offset of 6, and sit at 0, 7.5 and 15.
    for (int i = 0; i <= 2; ++i)
        EXPECT_TRUE(
            nearlyEqual(DiagramPrimitive(lines[6 + i]), DiagramLine{QPointF(0, i * 7.5), QPointF(21, i * 7.5), 1, kGlyphInk, Qt::FlatCap}));
}

TEST(InstrumentGlyphPainter, DrawsAKeyboardForThePiano)
{
    const DiagramPrimitives drawn = InstrumentGlyphPainter(piano, kGlyphInk).primitives(QSizeF(30, 21));
    const std::vector<DiagramRect> rects = primitivesOf<DiagramRect>(drawn);
    ASSERT_EQ(rects.size(), 4u);
    EXPECT_TRUE(nearlyEqual(DiagramPrimitive(rects[0]), DiagramRect{QRectF(0, 0, 30, 21), 0, 0, std::nullopt, kGlyphInk, 1}));
    // The key is centred at 0.22 of the width: 6.6 minus half of 4.5 puts its left edge at 4.35,
    // and it reaches down 13.02 of 21.
    EXPECT_TRUE(nearlyEqual(DiagramPrimitive(rects[1]),
                            DiagramRect{QRectF(0.22 * 30 - 2.25, 0, 4.5, 0.62 * 21), 0, 0, kGlyphInk, std::nullopt, 0}));
    const std::vector<DiagramLine> lines = primitivesOf<DiagramLine>(drawn);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(nearlyEqual(DiagramPrimitive(lines[1]), DiagramLine{QPointF(15, 8.4), QPointF(15, 21), 1, kGlyphInk, Qt::FlatCap}));
}

TEST(InstrumentGlyphPainter, NamesTheStringCountBesideTheBassFretboard)
{
    const std::vector<std::pair<ChordDiagramInstrument, QString>> basses{{bass4, "4"}, {bass5, "5"}, {bass6, "6"}};
    for (const auto &[instrument, digit] : basses) {
        const DiagramPrimitives drawn = InstrumentGlyphPainter(instrument, kGlyphInk).primitives(QSizeF(21, 15));
        const std::vector<DiagramLine> lines = primitivesOf<DiagramLine>(drawn);
        ASSERT_EQ(lines.size(), 5u);
        // The thicker line at 0.55 of the width, 11.55 here, is also where the cross line checked
        // below ends, which leaves the rest of the box for the digit.
        EXPECT_TRUE(nearlyEqual(DiagramPrimitive(lines[2]),
                                DiagramLine{QPointF(0.55 * 21, 0), QPointF(0.55 * 21, 15), 1.7, kGlyphInk, Qt::FlatCap}));
        EXPECT_TRUE(nearlyEqual(DiagramPrimitive(lines[3]), DiagramLine{QPointF(0, 5), QPointF(0.55 * 21, 5), 1, kGlyphInk, Qt::FlatCap}));
        const std::vector<DiagramText> texts = primitivesOf<DiagramText>(drawn);
        ASSERT_EQ(texts.size(), 1u);
        // Centred in the room right of the fretboard, bold at 0.75 of the height.
        EXPECT_TRUE(nearlyEqual(DiagramPrimitive(texts[0]), DiagramText{digit, QPointF(0.55 * 21 + 0.45 * 21 / 2, 7.5),
                                                                        TextAnchor::centerMiddle, 11.25, 700, 0, kGlyphInk, std::nullopt}))
            << describe(texts[0]);
    }
}

TEST(InstrumentGlyphPainter, ComputesTheUkuleleUpperBoutOnce)
{
    const UkuleleSmallBoutArc &arc = ukuleleSmallBoutArc();
    // The angles, in radians, fit a circle of radius 3.9 at (13.56, 6.75) without the part inside
    // the ring of radius 5 at (6.5, 10.5). The centres are about 7.99 apart, which hides about
    // 1.04 of the full 6.28 and leaves 5.24.
    EXPECT_NEAR(arc.startAngle, 3.1732, 2e-3);
    EXPECT_NEAR(arc.sweepAngle, 5.2434, 3e-3);
    // Equal addresses mean that both calls return one shared object.
    EXPECT_EQ(&arc, &ukuleleSmallBoutArc());
}

TEST(InstrumentGlyphPainter, DrawsTheUkuleleCentredAtItsDesignScale)
{
    // 21 x 15: the scale is min(21 / 24, 15 / 17) = 0.875, and the design sits 0.0625 down.
    const double s = 0.875;
    // The width is the tighter side, since 24 * 0.875 fills 21 exactly, so the offset is vertical
    // only.
    const QPointF offset(0, (15 - 17 * s) / 2);
    const DiagramPrimitives drawn = InstrumentGlyphPainter(ukulele, kGlyphInk).primitives(QSizeF(21, 15));
    const UkuleleSmallBoutArc &bout = ukuleleSmallBoutArc();
    // Positions, radii and the widths of the two straight strokes follow the scale, but the ring
    // and arc strokes stay at 1 instead of shrinking to 0.875.
    EXPECT_TRUE(primitivesMatch(
        drawn, {DiagramRing{QPointF(6.5, 10.5) * s + offset, 5 * s, 1, kGlyphInk},
                DiagramArc{QPointF(13.56, 6.75) * s + offset, 3.9 * s, bout.startAngle, bout.sweepAngle, 1, kGlyphInk},
                DiagramDot{QPointF(8.6, 9.4) * s + offset, 1.7 * s, kGlyphInk},
                DiagramLine{QPointF(16.3, 5.3) * s + offset, QPointF(21.1, 2.9) * s + offset, 1.7 * s, kGlyphInk, Qt::FlatCap},
                DiagramLine{QPointF(20.4, 1.7) * s + offset, QPointF(21.8, 4.1) * s + offset, 1.7 * s, kGlyphInk, Qt::FlatCap}}));

    // Larger boxes stroke wider; the baritone adds a bold "B" kept inside the box.
    const DiagramPrimitives baritone = InstrumentGlyphPainter(ukuleleBaritone, kGlyphInk).primitives(QSizeF(48, 34));
    // At 48 x 34 the scale is 2, and so is the stroke.
    EXPECT_NEAR(std::get<DiagramRing>(baritone.front()).width, 2, 1e-9);
    const std::vector<DiagramText> letters = primitivesOf<DiagramText>(baritone);
    ASSERT_EQ(letters.size(), 1u);
    // The letter's size comes to 34 * 10.5 / 17 = 21, and the last field, 48, is the full box
    // width.
    EXPECT_TRUE(nearlyEqual(DiagramPrimitive(letters[0]), DiagramText{"B", QPointF(19.3 * 2, 16 * 2), TextAnchor::centerBaseline,
                                                                      34 * 10.5 / 17, 700, 0, kGlyphInk, 48.0}))
        << describe(letters[0]);
}

TEST(InstrumentGlyphPainter, RepaintsWhenInstrumentOrColourChanges)
{
    const InstrumentGlyphPainter painter(bass4, kGlyphInk);
    // Equal inputs must compare equal, or an unchanged glyph would count as changed; instrument
    // and colour must each break the equality alone.
    EXPECT_EQ(painter, InstrumentGlyphPainter(bass4, kGlyphInk));
    EXPECT_NE(painter, InstrumentGlyphPainter(bass5, kGlyphInk));
    EXPECT_NE(painter, InstrumentGlyphPainter(bass4, Qt::black));
}

} // namespace
