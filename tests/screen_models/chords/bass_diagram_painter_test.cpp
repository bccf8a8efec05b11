/*
 * Checks the shapes that BassDiagramPainter produces for an 84 x 78 tile, by comparing lists of
 * primitives instead of pixels. A BassLayout joins fretted positions, an optional slash bass and a
 * tuning; the painter turns it into string lines, fret lines and a nut, followed by the marks. A
 * fretted note becomes a dot whose radius depends on its role, and an open string becomes a ring
 * above the nut. The last tests cover the legend's dot sizes and painter equality.
 */
#include "chart/chords/tunings.h"
#include "primitive_matchers.h"
#include "screen_models/chords/bass_diagram_painter.h"

#include <gtest/gtest.h>

namespace {

using enum BassNoteRole;

const QSizeF kBassTile(84, 78);
const ChordDiagramColors kBassColors{QColor(0x44, 0x44, 0x44), QColor(0xE0, 0x80, 0x20), QColor(0x99, 0x99, 0x99)};
// The slash bass colour is not one of the ChordDiagramColors handed to the painter, so the tests
// hold their own copy.
const QColor kTeal(0x00, 0xAC, 0xC1);

std::vector<int> tuningOf(std::span<const int> tuning)
{
    return {tuning.begin(), tuning.end()};
}

// Positions are written as string, fret, role, with string 0 the lowest one. The slash bass is a
// pitch class from 0 to 11, where C is 0.
DiagramPrimitives bassPrimitives(std::vector<BassFretPosition> positions, std::optional<int> slash,
                                 std::span<const int> tuning = kFourStringBassTuning)
{
    return BassDiagramPainter(BassLayout(std::move(positions), slash, tuningOf(tuning)), kBassColors).primitives(kBassTile);
}

TEST(BassDiagramPainter, DrawsFourRowsFromTheNutAcrossEveryString)
{
    const DiagramPrimitives drawn = bassPrimitives({}, std::nullopt);
    const std::vector<DiagramLine> lines = primitivesOf<DiagramLine>(drawn);
    // Four strings 23.33 apart up to x = 75, five fret lines 16.5 apart, then the nut.
    ASSERT_EQ(lines.size(), 4u + 5u + 1u);
    // The string lines come first in the list and the fret lines follow from index 4, so the
    // checks below depend on that order.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(nearlyEqual(lines[i].from, QPointF(5 + i * 70.0 / 3, 11))) << i;
    for (int i = 0; i <= 4; ++i)
        EXPECT_TRUE(nearlyEqual(lines[4 + i].from, QPointF(5, 11 + 16.5 * i))) << i;
    // The nut is the last line, so it lies over the first fret line at y = 11.
    EXPECT_TRUE(nearlyEqual(DiagramPrimitive(lines.back()),
                            DiagramLine{QPointF(5, 11), QPointF(75, 11), 3.5, kBassColors.lineColor, Qt::SquareCap}));
}

TEST(BassDiagramPainter, SizesDotsByRole)
{
    // C major on a four-string bass: E string open (tone), G at E fret 3 (fifth), C at A fret 3 (root), E at D fret 2.
    const DiagramPrimitives drawn = bassPrimitives({{0, 0, tone}, {0, 3, fifth}, {1, 3, root}, {2, 2, tone}}, std::nullopt);
    // The radius r is 0.32 of the 16.5 row height. A fifth is drawn at 0.75 of it, 3.96, and a
    // chord tone at 0.55 of it, 2.904, in the faded colour.
    const double s = 70.0 / 3, r = 5.28;
    QColor faded = kBassColors.dotColor;
    faded.setAlphaF(0.45);
    // The marks close the list in the order of the positions, so the last four belong to the four
    // notes given above.
    const DiagramPrimitives marks(drawn.end() - 4, drawn.end());
    // A dot sits in the middle of its fret's row: fret 3 is 2.5 rows below the nut, at 11 + 41.25
    // = 52.25.
    EXPECT_TRUE(primitivesMatch(marks, {DiagramRing{QPointF(5, 4.4), 2.6, 1.2, kBassColors.markColor},
                                        DiagramDot{QPointF(5, 11 + 2.5 * 16.5), 0.75 * r, kBassColors.dotColor},
                                        DiagramDot{QPointF(5 + s, 11 + 2.5 * 16.5), r, kBassColors.dotColor},
                                        DiagramDot{QPointF(5 + 2 * s, 11 + 1.5 * 16.5), 0.55 * r, faded}}));
}

TEST(BassDiagramPainter, MarksTheSlashBassInTealAtFullSize)
{
    // Over an F# bass: the E string's fret 2 sounds F# (6), teal at full radius although its role
    // is tone; the open D string stays a ring; the C at the A string's fret 3 keeps its root dot.
    const DiagramPrimitives drawn = bassPrimitives({{0, 2, tone}, {1, 3, root}, {2, 0, tone}}, 6);
    const std::vector<DiagramDot> dots = primitivesOf<DiagramDot>(drawn);
    ASSERT_EQ(dots.size(), 2u);
    EXPECT_TRUE(nearlyEqual(DiagramPrimitive(dots[0]), DiagramDot{QPointF(5, 11 + 1.5 * 16.5), 5.28, kTeal})) << describe(dots[0]);
    EXPECT_TRUE(nearlyEqual(DiagramPrimitive(dots[1]), DiagramDot{QPointF(5 + 70.0 / 3, 11 + 2.5 * 16.5), 5.28, kBassColors.dotColor}))
        << describe(dots[1]);
    EXPECT_EQ(primitivesOf<DiagramRing>(drawn).size(), 1u);
}

TEST(BassDiagramPainter, KeepsOpenStringsAsRingsWhateverTheirRole)
{
    // The A string sounds pitch class 9, the slash bass given here, yet the open string keeps its
    // ring in the mark colour and gets no teal dot.
    for (BassNoteRole role : {root, fifth, tone}) {
        const DiagramPrimitives drawn = bassPrimitives({{1, 0, role}}, 9);
        EXPECT_TRUE(primitivesOf<DiagramDot>(drawn).empty());
        ASSERT_EQ(primitivesOf<DiagramRing>(drawn).size(), 1u);
        EXPECT_TRUE(nearlyEqual(DiagramPrimitive(primitivesOf<DiagramRing>(drawn)[0]),
                                DiagramRing{QPointF(5 + 70.0 / 3, 4.4), 2.6, 1.2, kBassColors.markColor}));
    }
}

TEST(BassDiagramPainter, NarrowsDotsOnlyForTheSixStringBass)
{
    struct Row {
        std::span<const int> tuning;
        double spacing;
        double rootRadius;
    };
    // The root radius is 0.32 of the smaller of row height and string spacing. Five strings are
    // 17.5 apart, so 16.5 still decides and gives 5.28; six strings are 14 apart, which gives
    // 4.48.
    const std::vector<Row> rows{
        {kFourStringBassTuning, 70.0 / 3, 5.28}, {kFiveStringBassTuning, 17.5, 5.28}, {kSixStringBassTuning, 14, 4.48}};
    for (const Row &row : rows) {
        const DiagramPrimitives drawn = bassPrimitives({{1, 1, root}}, std::nullopt, row.tuning);
        const std::vector<DiagramDot> dots = primitivesOf<DiagramDot>(drawn);
        ASSERT_EQ(dots.size(), 1u);
        EXPECT_NEAR(dots[0].center.x(), 5 + row.spacing, 1e-9) << row.tuning.size();
        EXPECT_NEAR(dots[0].radius, row.rootRadius, 1e-9) << row.tuning.size();
    }
    EXPECT_LT(4.48, kBassLegendDotRadii.root);
}

TEST(BassDiagramPainter, SharesItsDotSizesWithTheLegend)
{
    EXPECT_NEAR(kBassLegendDotRadii.root, 5.28, 1e-12);
    EXPECT_NEAR(kBassLegendDotRadii.fifth, 3.96, 1e-12);
    EXPECT_NEAR(kBassLegendDotRadii.tone, 2.904, 1e-12);
}

TEST(BassDiagramPainter, RepaintsOnlyWhenLayoutOrColoursDiffer)
{
    const BassLayout layout({{1, 3, root}}, std::nullopt, tuningOf(kFourStringBassTuning));
    const BassDiagramPainter painter(layout, kBassColors);
    EXPECT_EQ(painter, BassDiagramPainter(BassLayout({{1, 3, root}}, std::nullopt, tuningOf(kFourStringBassTuning)), kBassColors));
    // Fret 3 on the A string sounds C, so a slash bass of 2 marks no note here. The painters still
    // differ, because equality looks at the layout and not at the resulting picture.
    EXPECT_NE(painter, BassDiagramPainter(BassLayout({{1, 3, root}}, 2, tuningOf(kFourStringBassTuning)), kBassColors));
    EXPECT_NE(painter, BassDiagramPainter(BassLayout({{1, 3, root}}, std::nullopt, tuningOf(kFiveStringBassTuning)), kBassColors));
    ChordDiagramColors other = kBassColors;
    other.markColor = Qt::white;
    EXPECT_NE(painter, BassDiagramPainter(layout, other));
}

} // namespace
