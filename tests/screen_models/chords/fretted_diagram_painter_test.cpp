/*
 * Checks the primitives that FrettedDiagramPainter produces for guitar and ukulele shapes. A shape
 * lists one fret per string from the left, then the first fret shown and, for a guitar, optional
 * barres; the painter adds a grid, a nut or a fret label, and one mark per string. The helpers
 * below pick lines out of the result by width and direction, so tests can look at one part of the
 * drawing. Coordinates follow from a grid that starts at (5, 11), with strings 11 apart and a
 * bottom at y = 77.
 */
#include "chart/chords/tunings.h"
#include "primitive_matchers.h"
#include "screen_models/chords/fretted_diagram_painter.h"

#include <gtest/gtest.h>

namespace {

// Stands for a string that is not played, so a shape reads like a written chord: x 3 2 0 1 0.
constexpr std::nullopt_t x = std::nullopt;
const QSizeF kGuitarTile(84, 78);
const QSizeF kUkuleleTile(62, 78);
const ChordDiagramColors kFrettedColors{QColor(0x44, 0x44, 0x44), QColor(0xE0, 0x80, 0x20), QColor(0x99, 0x99, 0x99)};

DiagramPrimitives guitarPrimitives(const GuitarShape &shape, QSizeF size = kGuitarTile)
{
    return FrettedDiagramPainter::guitar(shape, kFrettedColors).primitives(size);
}

DiagramLine frettedGridLine(QPointF from, QPointF to)
{
    return {from, to, 1.0, kFrettedColors.lineColor, Qt::FlatCap};
}

// Width tells the lines apart: grid lines are 1 wide and the nut is 3.5, so a search for 3.5 finds
// the nut alone.
std::vector<DiagramLine> linesOfWidth(const DiagramPrimitives &drawn, double width)
{
    std::vector<DiagramLine> found;
    for (const DiagramLine &line : primitivesOf<DiagramLine>(drawn)) {
        if (nearlyEqual(line.width, width))
            found.push_back(line);
    }
    return found;
}

// The horizontal grid lines, top to bottom.
std::vector<double> fretLineYs(const DiagramPrimitives &drawn)
{
    std::vector<double> ys;
    // The grid also holds the strings, which are vertical. Equal y at both ends keeps just the
    // fret lines.
    for (const DiagramLine &line : linesOfWidth(drawn, 1.0)) {
        if (nearlyEqual(line.from.y(), line.to.y()))
            ys.push_back(line.from.y());
    }
    return ys;
}

TEST(FrettedDiagramPainter, DrawsAnOpenChordAtTheNut)
{
    // C major: x 3 2 0 1 0 at 84 x 78, four rows of 16.5, strings 11 apart, dots of 0.32 x 11.
    const double h = 16.5, r = 3.52;
    // The expected list follows the painter's order: strings, fret lines, the nut, then the marks
    // from the left string to the right.
    DiagramPrimitives expected;
    for (int i = 0; i < 6; ++i)
        expected.push_back(frettedGridLine(QPointF(5 + 11 * i, 11), QPointF(5 + 11 * i, 77)));
    for (int i = 0; i <= 4; ++i)
        expected.push_back(frettedGridLine(QPointF(5, 11 + h * i), QPointF(60, 11 + h * i)));
    expected.push_back(DiagramLine{QPointF(5, 11), QPointF(60, 11), 3.5, kFrettedColors.lineColor, Qt::SquareCap});
    // Crosses and rings sit at y = 4.4, above the nut, because they concern the string as a whole
    // and not a fret.
    expected.push_back(DiagramCross{QPointF(5, 4.4), QPointF(2.4, 2.4), 1.2, kFrettedColors.markColor});
    // Fret 3 lies in the middle of the third row, 2.5 x 16.5 below the nut line, at y = 52.25.
    expected.push_back(DiagramDot{QPointF(16, 11 + 2.5 * h), r, kFrettedColors.dotColor});
    expected.push_back(DiagramDot{QPointF(27, 11 + 1.5 * h), r, kFrettedColors.dotColor});
    expected.push_back(DiagramRing{QPointF(38, 4.4), 2.6, 1.2, kFrettedColors.markColor});
    expected.push_back(DiagramDot{QPointF(49, 11 + 0.5 * h), r, kFrettedColors.dotColor});
    expected.push_back(DiagramRing{QPointF(60, 4.4), 2.6, 1.2, kFrettedColors.markColor});
    EXPECT_TRUE(primitivesMatch(guitarPrimitives(GuitarShape({x, 3, 2, 0, 1, 0}, 1)), expected));
}

TEST(FrettedDiagramPainter, LabelsTheBaseFretInsteadOfTheNut)
{
    const DiagramPrimitives atNut = guitarPrimitives(GuitarShape({x, 3, 2, 0, 1, 0}, 1));
    EXPECT_EQ(linesOfWidth(atNut, 3.5).size(), 1u);
    EXPECT_TRUE(primitivesOf<DiagramText>(atNut).empty());

    // Counting starts at fret 5 here, so the top line is an ordinary fret line: the thick nut goes
    // and the label 5fr tells where the grid begins.
    const DiagramPrimitives up = guitarPrimitives(GuitarShape({x, 7, 6, x, 5, 5}, 5));
    EXPECT_TRUE(linesOfWidth(up, 3.5).empty());
    const std::vector<DiagramText> labels = primitivesOf<DiagramText>(up);
    ASSERT_EQ(labels.size(), 1u);
    // Left edge 4 right of the last string, centred on the first fret row.
    EXPECT_TRUE(nearlyEqual(labels[0], DiagramText{QStringLiteral("5fr"), QPointF(64, 11 + 16.5 / 2), TextAnchor::leftMiddle, 11, 600, 0,
                                                   kFrettedColors.markColor, std::nullopt}))
        << describe(labels[0]);
}

TEST(FrettedDiagramPainter, DrawsFiveNarrowerRowsForAFiveFretSpan)
{
    // Frets 1 to 5 need five rows, and the height of 66 is shared out among them: 66 / 5 = 13.2
    // each. The string spacing of 11 is still the smaller measure, so the dots keep their radius
    // of 3.52.
    const DiagramPrimitives five = guitarPrimitives(GuitarShape({1, 3, 3, 2, 5, 1}, 1));
    const std::vector<double> fiveRows{11, 24.2, 37.4, 50.6, 63.8, 77};
    ASSERT_EQ(fretLineYs(five).size(), fiveRows.size());
    for (std::size_t i = 0; i < fiveRows.size(); ++i)
        EXPECT_NEAR(fretLineYs(five)[i], fiveRows[i], 1e-9);
    // Dots shrink with the rows: 0.32 x min(11, 13.2).
    EXPECT_NEAR(primitivesOf<DiagramDot>(five)[0].radius, 3.52, 1e-9);

    // Rows count from the base fret, not from the nut: frets 11 to 13 span just three, and the
    // grid still shows its usual four rows of 16.5.
    const std::vector<double> fourRows{11, 27.5, 44, 60.5, 77};
    const std::vector<double> four = fretLineYs(guitarPrimitives(GuitarShape({x, 12, 13, 11, 13, x}, 11)));
    ASSERT_EQ(four.size(), fourRows.size());
    for (std::size_t i = 0; i < fourRows.size(); ++i)
        EXPECT_NEAR(four[i], fourRows[i], 1e-9);
}

TEST(FrettedDiagramPainter, GivesEveryStringExactlyOneMark)
{
    // The shape mixes two muted, two open and two fretted strings, so the three kinds of mark
    // occur twice each.
    const GuitarShape shape({x, 0, 2, x, 3, 0}, 1);
    const DiagramPrimitives drawn = guitarPrimitives(shape);
    for (int string = 0; string < 6; ++string) {
        const double stringX = 5 + 11 * string;
        // Marks are matched to a string by their x alone. A count of 0 would mean a forgotten
        // string, and 2 a string with, say, both a ring and a dot.
        int marks = 0;
        for (const DiagramCross &cross : primitivesOf<DiagramCross>(drawn))
            marks += nearlyEqual(cross.center.x(), stringX);
        for (const DiagramRing &ring : primitivesOf<DiagramRing>(drawn))
            marks += nearlyEqual(ring.center.x(), stringX);
        for (const DiagramDot &dot : primitivesOf<DiagramDot>(drawn))
            marks += nearlyEqual(dot.center.x(), stringX);
        EXPECT_EQ(marks, 1) << "string " << string;
    }
    EXPECT_EQ(primitivesOf<DiagramCross>(drawn).size(), 2u);
    EXPECT_EQ(primitivesOf<DiagramRing>(drawn).size(), 2u);
    EXPECT_EQ(primitivesOf<DiagramDot>(drawn).size(), 2u);
}

TEST(FrettedDiagramPainter, DrawsABarreUnderTheDotsOnItsFret)
{
    // F major, barred across all six strings at the first fret.
    const DiagramPrimitives drawn = guitarPrimitives(GuitarShape({1, 3, 3, 2, 1, 1}, 1, {{1, 6, 1}}));
    // c is the middle of the first row, 11 + 8.25 = 19.25. The barre is as high as a dot and
    // reaches one radius past the outer strings, so its rounded ends coincide with the dots there.
    const double r = 3.52, c = 11 + 0.5 * 16.5;
    const std::vector<DiagramRect> barres = primitivesOf<DiagramRect>(drawn);
    ASSERT_EQ(barres.size(), 1u);
    EXPECT_TRUE(
        nearlyEqual(barres[0], DiagramRect{QRectF(5 - r, c - r, 55 + 2 * r, 2 * r), r, r, kFrettedColors.dotColor, std::nullopt, 0}))
        << describe(barres[0]);

    // Every fretted string still gets its dot, drawn after the barre.
    const std::vector<DiagramDot> dots = primitivesOf<DiagramDot>(drawn);
    ASSERT_EQ(dots.size(), 6u);
    EXPECT_TRUE(nearlyEqual(dots[0].center, QPointF(5, c)));
    // Index 0 doubles as "not found yet" for the first dot, which works because the list begins
    // with a grid line. Later primitives are painted over earlier ones, so the barre must have the
    // smaller index.
    std::size_t barreAt = 0, firstDotAt = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        if (std::holds_alternative<DiagramRect>(drawn[i]))
            barreAt = i;
        if (!firstDotAt && std::holds_alternative<DiagramDot>(drawn[i]))
            firstDotAt = i;
    }
    EXPECT_LT(barreAt, firstDotAt);
}

TEST(FrettedDiagramPainter, PlacesAPartialBarreByStringNumbers)
{
    // Strings numbered from the highest (1): a barre from the fifth string to the first at fret 3.
    const DiagramPrimitives drawn = guitarPrimitives(GuitarShape({x, 3, 5, 5, 5, 3}, 3, {{3, 5, 1}}));
    // String numbers run against the order of the frets: on six strings, number 5 is index 6 - 5 =
    // 1 at x = 16, and number 1 is index 5 at x = 60.
    const std::vector<DiagramRect> barres = primitivesOf<DiagramRect>(drawn);
    ASSERT_EQ(barres.size(), 1u);
    const double r = 3.52;
    EXPECT_NEAR(barres[0].rect.left(), 16 - r, 1e-9);
    EXPECT_NEAR(barres[0].rect.right(), 60 + r, 1e-9);
}

TEST(FrettedDiagramPainter, DrawsUkuleleShapesWithFourStrings)
{
    // Three open strings and the last one at fret 3, which should give three rings and a single
    // dot.
    const UkuleleShape c({0, 0, 0, 3}, 1, kStandardUkuleleTuning);
    const DiagramPrimitives drawn = FrettedDiagramPainter::ukulele(c, kFrettedColors).primitives(kUkuleleTile);
    // Vertical lines of grid width are the strings, so their x values show both the count and the
    // spacing of 11, the same as on the guitar.
    std::vector<double> stringXs;
    for (const DiagramLine &line : linesOfWidth(drawn, 1.0)) {
        if (nearlyEqual(line.from.x(), line.to.x()))
            stringXs.push_back(line.from.x());
    }
    EXPECT_EQ(stringXs, (std::vector<double>{5, 16, 27, 38}));
    EXPECT_EQ(primitivesOf<DiagramRing>(drawn).size(), 3u);
    EXPECT_TRUE(nearlyEqual(primitivesOf<DiagramDot>(drawn).at(0).center, QPointF(38, 11 + 2.5 * 16.5)));

    // A ukulele shape spanning five frets gets five rows, as a guitar shape would.
    const UkuleleShape wide({2, 4, 6, 5}, 2, kStandardUkuleleTuning);
    // Frets 2 to 6 make five rows, which are bounded by six lines.
    EXPECT_EQ(fretLineYs(FrettedDiagramPainter::ukulele(wide, kFrettedColors).primitives(kUkuleleTile)).size(), 6u);
}

TEST(FrettedDiagramPainter, RepaintsOnlyWhenWhatItDrawsDiffers)
{
    const GuitarShape shape({x, 3, 2, 0, 1, 0}, 1);
    const FrettedDiagramPainter painter = FrettedDiagramPainter::guitar(shape, kFrettedColors);
    // Equality goes by value: a separately built but identical shape must not cause a repaint.
    EXPECT_EQ(painter, FrettedDiagramPainter::guitar(GuitarShape({x, 3, 2, 0, 1, 0}, 1), kFrettedColors));

    ChordDiagramColors otherDots = kFrettedColors;
    otherDots.dotColor = Qt::red;
    // The entries differ from the first painter in one respect each: a muted string, the base
    // fret, an added barre, a barre over other strings, and the dot colour.
    const std::vector<FrettedDiagramPainter> different{
        FrettedDiagramPainter::guitar(GuitarShape({x, 3, 2, 0, 1, x}, 1), kFrettedColors),
        FrettedDiagramPainter::guitar(GuitarShape({x, 3, 2, 0, 1, 0}, 2), kFrettedColors),
        FrettedDiagramPainter::guitar(GuitarShape({x, 3, 2, 0, 1, 0}, 1, {{1, 2, 1}}), kFrettedColors),
        FrettedDiagramPainter::guitar(GuitarShape({x, 3, 2, 0, 1, 0}, 1, {{1, 3, 1}}), kFrettedColors),
        FrettedDiagramPainter::guitar(shape, otherDots),
    };
    for (std::size_t i = 0; i < different.size(); ++i)
        EXPECT_NE(painter, different[i]) << i;
    // Both have a barre at fret 1 and differ only in its first string, so the barre's extent has
    // to be compared, not just its presence.
    EXPECT_NE(different[2], different[3]);
}

} // namespace
