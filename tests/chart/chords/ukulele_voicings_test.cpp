/*
 * Pins the exact shapes that chord lookup returns in the two ukulele tunings, then the movable
 * forms applied directly. Expected values are built by standard() and baritone(), because a shape
 * carries its tuning and compares by it as well as by frets and base fret.
 */
#include "chart/chords/tunings.h"
#include "chart/chords/ukulele_voicings.h"
#include "muted_string.h"
#include "support/qt_printers.h"
#include "voicing_printers.h"
#include <gtest/gtest.h>

namespace {

UkuleleShape standard(UkuleleFrets frets, int baseFret)
{
    return UkuleleShape(frets, baseFret, kStandardUkuleleTuning);
}

UkuleleShape baritone(UkuleleFrets frets, int baseFret)
{
    return UkuleleShape(frets, baseFret, kBaritoneUkuleleTuning);
}

struct UkuleleCase {
    const char *name;
    int root;
    QString quality;
    std::optional<int> bass;
    UkuleleShape expected;
};

TEST(UkuleleVoicings, ResolvesStandardTuningShapes)
{
    // In the bass column x is plain nullopt, no slash bass; inside a fret list the same x is a
    // muted string. The F#7b9 row sounds G, A#, E and F#: the last string, A, is 9, and 9 + 9 = 18
    // wraps to 6, the root.
    const std::vector<UkuleleCase> cases{
        {"C", 0, "maj", x, standard({0, 0, 0, 3}, 1)},
        {"C/E: no row has a bass", 0, "maj", 4, standard({0, 0, 0, 3}, 1)},
        {"Bb is curated", 10, "maj", x, standard({3, 2, 1, 1}, 1)},
        {"G9 keeps its written base fret", 7, "9", x, standard({4, 5, 3, 0}, 3)},
        {"Bdim7 on the A string", 11, "dim7", x, standard({1, 2, 1, 2}, 1)},
        {"Asus2: the A-string form breaks the fret-12 ceiling", 9, "sus2", x, standard({2, 4, 5, 2}, 2)},
        {"Bm: the A-string form at shift 2", 11, "min", x, standard({4, 2, 2, 2}, 2)},
        {"F#7b9 reaches exactly fret 12", 6, "7b9", x, standard({12, 10, 12, 9}, 9)},
        {"A5 leaves two strings muted", 9, "5", x, standard({x, x, 0, 0}, 1)},
    };
    for (const UkuleleCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(resolveUkuleleShapeFor(c.root, c.quality, c.bass), c.expected);
    }
}

TEST(UkuleleVoicings, ResolvesBaritoneShapesAFourthUp)
{
    // The baritone strings D G B E are a fourth below G C E A, so root and bass move up 5 before
    // they meet the standard rows. For G, 7 + 5 wraps to 0, the frets of C; for the bass B, 11 + 5
    // wraps to 4, the C/E case above.
    const std::vector<UkuleleCase> cases{
        {"G is drawn with the standard C shape", 7, "maj", x, baritone({0, 0, 0, 3}, 1)},
        {"D uses the standard G row", 2, "maj", x, baritone({0, 2, 3, 2}, 1)},
        {"E minor uses the standard A minor row", 4, "min", x, baritone({2, 0, 0, 0}, 1)},
        {"F#dim7 uses the standard Bdim7 placement", 6, "dim7", x, baritone({1, 2, 1, 2}, 1)},
        {"G/B: the bass moves along and still finds no row", 7, "maj", 11, baritone({0, 0, 0, 3}, 1)},
    };
    for (const UkuleleCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(resolveUkuleleBaritoneShapeFor(c.root, c.quality, c.bass), c.expected);
    }
}

TEST(UkuleleVoicings, QualitiesWithoutAFormHaveNoShape)
{
    for (const QString quality : {"dim", "69", "7#9", "11", "maj11", "min11", "maj13", "min13", "minmaj7"}) {
        for (int root = 0; root < 12; ++root) {
            EXPECT_EQ(resolveUkuleleShapeFor(root, quality, x), std::nullopt) << quality.toStdString() << root;
            EXPECT_EQ(resolveUkuleleBaritoneShapeFor(root, quality, x), std::nullopt) << quality.toStdString() << root;
        }
    }
}

TEST(UkuleleVoicings, PlacesMovableFormsBelowFretTwelve)
{
    const std::vector<MovableUkuleleForm> &forms = movableUkuleleForms();
    // The size is asserted first because the lines below index into the list; they also depend on
    // the order of the forms.
    ASSERT_EQ(forms.size(), 38u);
    EXPECT_EQ(forms[0].rootIndex(), 3);
    EXPECT_EQ(forms[22].rootIndex(), 0);
    // sus2 on the A string for A: fret -1 at shift 0, fret 14 at shift 12.
    EXPECT_EQ(applyMovableUkuleleForm(forms[5], 9), std::nullopt);
    // The A string is 9, so root 11 puts the form at shift 2: the fret that was -1 becomes 1, and
    // the highest is 4.
    EXPECT_EQ(applyMovableUkuleleForm(forms[5], 11), standard({4, 1, 2, 2}, 1));
    // The add9 form (top offset 4) runs out of neck for G: 13 would be needed.
    EXPECT_EQ(applyMovableUkuleleForm(forms[17], 7), std::nullopt);
    EXPECT_EQ(applyMovableUkuleleForm(MovableUkuleleForm("maj", 5, {0, 0, 0, 0}), 0), std::nullopt);
}

TEST(UkuleleVoicings, ShapesCompareWithTheirTuning)
{
    const auto am7 = resolveUkuleleShapeFor(9, "min7", x);
    const auto c6 = resolveUkuleleShapeFor(0, "6", x);
    // Both chords consist of A, C, E and G and share one shape. The assertion must come before the
    // dereferences below.
    ASSERT_TRUE(am7 && c6);
    EXPECT_EQ(*am7, *c6);
    EXPECT_EQ(qHash(*am7), qHash(*c6));
    EXPECT_NE(standard({0, 0, 0, 3}, 1), baritone({0, 0, 0, 3}, 1));
    EXPECT_NE(standard({0, 0, 0, 3}, 1), standard({0, 0, 0, 3}, 2));
    EXPECT_NE(standard({x, 0, 0, 3}, 1), standard({0, 0, 0, 3}, 1));
    EXPECT_TRUE(am7->barres().empty());
}

} // namespace
