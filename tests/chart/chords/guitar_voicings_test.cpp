/*
 * Checks how a root, a quality and an optional bass become a guitar shape, and how shapes count
 * their fret rows and compare. A curated row for the chord with its bass is preferred, then the
 * one without the bass, then the movable forms, where the placement with the lower base fret wins.
 * The movable step is also tested alone through applyMovableForm, which gives nothing when a form
 * cannot be placed.
 */
#include "chart/chords/guitar_voicings.h"
#include "muted_string.h"
#include "support/qt_printers.h"
#include "voicing_printers.h"
#include <gtest/gtest.h>

namespace {

struct GuitarCase {
    const char *name;
    int root;
    QString quality;
    std::optional<int> bass;
    GuitarShape expected;
};

TEST(GuitarVoicings, ResolvesCuratedAndMovableShapes)
{
    // A shape lists its frets from string 6 to string 1, then the base fret, then a barre as fret,
    // first and last string. Frets are absolute, not counted from the base: Cm has its root at
    // fret 3 of the A string, as 9 + 3 = 12.
    const std::vector<GuitarCase> cases{
        {"C", 0, "maj", x, GuitarShape({x, 3, 2, 0, 1, 0}, 1)},
        {"F has the only curated barre", 5, "maj", x, GuitarShape({1, 3, 3, 2, 1, 1}, 1, {{1, 6, 1}})},
        {"C/E has its own row", 0, "maj", 4, GuitarShape({0, 3, 2, 0, 1, 0}, 1)},
        {"C/F# falls back to C", 0, "maj", 6, GuitarShape({x, 3, 2, 0, 1, 0}, 1)},
        {"Cmaj7/B falls back to Cmaj7", 0, "maj7", 11, GuitarShape({x, 3, 2, 0, 0, 0}, 1)},
        {"D/F#", 2, "maj", 6, GuitarShape({2, 0, 0, 2, 3, 2}, 1)},
        {"F/A", 5, "maj", 9, GuitarShape({x, 0, 3, 2, 1, 1}, 1)},
        {"Am/G", 9, "min", 7, GuitarShape({3, 0, 2, 2, 1, 0}, 1)},
        {"E is curated", 4, "maj", x, GuitarShape({0, 2, 2, 1, 0, 0}, 1)},
        {"Bb: the A-string form sits lower than the E-string form", 10, "maj", x,
         GuitarShape({x, 1, 3, 3, 3, x}, 1, {{1, 5, 2}})},
        {"Bb/D has no row of its own; the bass plays no part in the movable step", 10, "maj", 2,
         GuitarShape({x, 1, 3, 3, 3, x}, 1, {{1, 5, 2}})},
        {"Edim7", 4, "dim7", x, GuitarShape({x, 7, 8, 6, 8, x}, 6)},
        {"Adim7 moves up an octave past the negative fret", 9, "dim7", x, GuitarShape({x, 12, 13, 11, 13, x}, 11)},
        {"F#m: barre at fret 2 across all six strings", 6, "min", x, GuitarShape({2, 4, 4, 2, 2, 2}, 2, {{2, 6, 1}})},
        {"Cm: root on the A string", 0, "min", x, GuitarShape({x, 3, 5, 5, 4, x}, 3, {{3, 5, 2}})},
        {"C6 barre spans strings 5 to 1", 0, "6", x, GuitarShape({x, 3, 5, 5, 5, 5}, 3, {{3, 5, 1}})},
        {"E13 sits in open position", 4, "13", x, GuitarShape({0, 2, 0, 1, 2, 2}, 1)},
        {"Am7b5 in open position", 9, "m7b5", x, GuitarShape({x, 0, 1, 0, 1, x}, 1)},
        {"Caug prefers the A-string form at the lower base fret", 0, "aug", x, GuitarShape({x, 3, 6, 5, 5, x}, 3)},
    };
    for (const GuitarCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(resolveGuitarShapeFor(c.root, c.quality, c.bass), c.expected);
    }
}

TEST(GuitarVoicings, QualitiesWithoutAFormHaveNoShape)
{
    // Trying all twelve roots also shows that no key has a curated row for these qualities.
    for (const QString quality : {"dim", "69", "7#9", "11", "maj11", "min11", "maj13", "min13", "minmaj7"}) {
        for (int root = 0; root < 12; ++root)
            EXPECT_EQ(resolveGuitarShapeFor(root, quality, x), std::nullopt) << quality.toStdString() << root;
    }
    EXPECT_EQ(resolveGuitarShapeFor(0, "not-a-quality", x), std::nullopt);
    // Pitch classes end at 11, so 12 gives no shape instead of wrapping round to C.
    EXPECT_EQ(resolveGuitarShapeFor(12, "maj", x), std::nullopt);
}

TEST(GuitarVoicings, PlacesMovableForms)
{
    const std::vector<MovableGuitarForm> &forms = movableGuitarForms();
    // A fatal check, because the rows are indexed directly below.
    ASSERT_EQ(forms.size(), 33u);
    // Index 0 is the low E string and 1 the A string, where the form has its root.
    EXPECT_EQ(forms[0].rootIndex(), 0);
    EXPECT_EQ(forms[12].rootIndex(), 1);
    // Row 1 for Bb: the E-string placement the A-string form beats.
    EXPECT_EQ(applyMovableForm(forms[0], 10), GuitarShape({6, 8, 8, 7, 6, 6}, 6, {{6, 6, 1}}));
    // Row 1 for E lies in open position: its barre would be the nut, so there is none.
    EXPECT_EQ(applyMovableForm(forms[0], 4), GuitarShape({0, 2, 2, 1, 0, 0}, 1));
    // The dim7 form for A: fret -1 at shift 0, and beyond shift 12 nothing is tried.
    EXPECT_EQ(applyMovableForm(forms[23], 9), GuitarShape({x, 12, 13, 11, 13, x}, 11));
    // The frets are those of the E shape above except for the last, where 6 replaces 0; with that
    // stretch no placement is offered.
    EXPECT_EQ(applyMovableForm(MovableGuitarForm("maj", 6, {0, 2, 2, 1, 0, 6}, x), 4), std::nullopt);
    // The second argument is the string that carries the root, numbered 6 for the low E, so 7
    // names no string of the guitar.
    EXPECT_EQ(applyMovableForm(MovableGuitarForm("maj", 7, {0, 2, 2, 1, 0, 0}, x), 4), std::nullopt);
}

TEST(GuitarVoicings, CountsFretRows)
{
    // Rows run from the base fret to the highest fret, held between 4 and 5. Here 3 - 1 + 1 = 3 is
    // raised to 4, while the last shape's 9 is cut to 5; a shape with no fretted string takes the
    // minimum.
    EXPECT_EQ(GuitarShape({x, 3, 2, 0, 1, 0}, 1).fretRows(), 4);
    EXPECT_EQ(GuitarShape({1, 3, 3, 2, 5, 1}, 1).fretRows(), 5);
    EXPECT_EQ(GuitarShape({x, 12, 13, 11, 13, x}, 11).fretRows(), 4);
    EXPECT_EQ(GuitarShape({x, x, x, x, x, x}, 3).fretRows(), 4);
    EXPECT_EQ(GuitarShape({x, 1, 9, x, x, x}, 1).fretRows(), 5);
}

TEST(GuitarVoicings, ShapesCompareByValue)
{
    const GuitarShape barreF({1, 3, 3, 2, 1, 1}, 1, {{1, 6, 1}});
    EXPECT_EQ(barreF, GuitarShape({1, 3, 3, 2, 1, 1}, 1, {{1, 6, 1}}));
    EXPECT_EQ(qHash(barreF), qHash(GuitarShape({1, 3, 3, 2, 1, 1}, 1, {{1, 6, 1}})));
    // The barre, its reach and the base fret each count, even when the frets are the same.
    EXPECT_NE(barreF, GuitarShape({1, 3, 3, 2, 1, 1}, 1));
    EXPECT_NE(barreF, GuitarShape({1, 3, 3, 2, 1, 1}, 1, {{1, 6, 2}}));
    EXPECT_NE(barreF, GuitarShape({1, 3, 3, 2, 1, 1}, 2, {{1, 6, 1}}));
    EXPECT_NE(GuitarShape({x, 0, 2, 2, 2, 0}, 1), GuitarShape({0, 0, 2, 2, 2, 0}, 1));
}

} // namespace
