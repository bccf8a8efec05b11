/*
 * Checks the one-octave piano diagram that PianoDiagramPainter draws from a PianoLayout, which
 * holds the sounding pitch classes and an optional bass. The keys come first in the list, seven
 * white and then five black, and the marks follow. A mark is a dot with a ring of the same centre
 * and radius, coloured by role and by the key beneath it. The tile is 84 x 78, so a white key is
 * 12 wide.
 */
#include "primitive_matchers.h"
#include "screen_models/chords/piano_diagram_painter.h"

#include <gtest/gtest.h>

namespace {

const QSizeF kPianoTile(84, 78);
// Default construction yields the fixed palette, so the tests take their expected colours from
// here.
const PianoDiagramColors kPalette;

DiagramPrimitives pianoPrimitives(std::vector<int> pitchClasses, std::optional<int> bass)
{
    return PianoDiagramPainter(PianoLayout(std::move(pitchClasses), bass)).primitives(kPianoTile);
}

TEST(PianoDiagramColors, IsTheOneFixedPalette)
{
    EXPECT_EQ(kPalette.whiteKey, QColor(0xF4F4F6));
    EXPECT_EQ(kPalette.whiteKeyBorder, QColor(0x6E7176));
    EXPECT_EQ(kPalette.blackKey, QColor(0x20232A));
    EXPECT_EQ(kPalette.toneOnWhite, QColor(0x3A43C4));
    EXPECT_EQ(kPalette.toneOnBlack, QColor(0xB7BEFF));
    EXPECT_EQ(kPalette.bassOnWhite, QColor(0x00ACC1));
    EXPECT_EQ(kPalette.bassOnBlack, QColor(0x4DD8E6));
    EXPECT_EQ(kPalette.ringOnWhite, QColor(0x20232A));
    EXPECT_EQ(kPalette.ringOnBlack, QColor(0xF4F4F6));
    EXPECT_EQ(PianoDiagramColors(), kPalette);
}

TEST(PianoDiagramPainter, DrawsOneOctaveOfKeysFillingTheBox)
{
    const std::vector<DiagramRect> keys = primitivesOf<DiagramRect>(pianoPrimitives({}, std::nullopt));
    ASSERT_EQ(keys.size(), 12u);
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(nearlyEqual(DiagramPrimitive(keys[i]),
                                DiagramRect{QRectF(12 * i, 0, 12, 78), 0, 2, kPalette.whiteKey, kPalette.whiteKeyBorder, 1.0}))
            << describe(keys[i]);
    // Black keys 0.62 of a white key wide and 0.6 of the height, on the boundaries after C, D, F, G and A.
    const double b = 0.62 * 12;
    // There is no black key at 36, the boundary between E and F. The height 46.8 is 0.6 * 78.
    const std::vector<double> centres{12, 24, 48, 60, 72};
    for (std::size_t i = 0; i < centres.size(); ++i)
        EXPECT_TRUE(nearlyEqual(DiagramPrimitive(keys[7 + i]),
                                DiagramRect{QRectF(centres[i] - b / 2, 0, b, 46.8), 0, 2, kPalette.blackKey, std::nullopt, 0}))
            << describe(keys[7 + i]);
}

TEST(PianoDiagramPainter, MarksToneAndBassKeysInTheirColours)
{
    // C# as the only tone over an E bass: a tone dot on the first black key, a bass dot on E.
    const DiagramPrimitives drawn = pianoPrimitives({1}, 4);
    // The first 12 primitives are the keys, so the marks start right after them.
    const DiagramPrimitives marks(drawn.begin() + 12, drawn.end());
    const double k = 12, b = 0.62 * 12;
    // E is the third white key, so its centre is 2.5 * 12 = 30. The dot's radius is 4.08, and its
    // lower edge stays 4 above the bottom of the key, which puts the centre at 69.92.
    const QPointF e((2 + 0.5) * k, 78 - 0.34 * k - 4);
    // C# sits on the boundary after C, with its dot's lower edge 3 above the end of the black key.
    // White keys are marked before black ones, so E precedes C#.
    const QPointF cSharp(k, 46.8 - 0.42 * b - 3);
    EXPECT_TRUE(primitivesMatch(marks, {DiagramDot{e, 0.34 * k, kPalette.bassOnWhite}, DiagramRing{e, 0.34 * k, 1.4, kPalette.ringOnWhite},
                                        DiagramDot{cSharp, 0.42 * b, kPalette.toneOnBlack},
                                        DiagramRing{cSharp, 0.42 * b, 1.4, kPalette.ringOnBlack}}));
}

TEST(PianoDiagramPainter, MarksABassThatIsAlsoAToneInTheBassColourOnly)
{
    // D major over its own root, and over F# (a black key).
    for (int bass : {2, 6}) {
        const std::vector<DiagramDot> dots = primitivesOf<DiagramDot>(pianoPrimitives({2, 6, 9}, bass));
        // Three dots, not four: the bass takes over the mark of its own tone instead of adding a
        // second one.
        ASSERT_EQ(dots.size(), 3u) << bass;
        int bassDots = 0;
        for (const DiagramDot &dot : dots)
            bassDots += dot.color == kPalette.bassOnWhite || dot.color == kPalette.bassOnBlack;
        EXPECT_EQ(bassDots, 1) << bass;
    }
}

TEST(PianoDiagramPainter, RepaintsOnlyWhenTheKeysDiffer)
{
    const PianoDiagramPainter painter(PianoLayout({0, 4, 7}, std::nullopt));
    // The order in which the pitch classes are given must not matter, or the same chord would
    // count as changed.
    EXPECT_EQ(painter, PianoDiagramPainter(PianoLayout({7, 0, 4}, std::nullopt)));
    EXPECT_NE(painter, PianoDiagramPainter(PianoLayout({0, 3, 7}, std::nullopt)));
    EXPECT_NE(painter, PianoDiagramPainter(PianoLayout({0, 4, 7}, 4)));
}

} // namespace
