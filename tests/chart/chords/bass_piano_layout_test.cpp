/*
 * Checks which places on a bass fretboard and which piano keys belong to a chord, given as a root,
 * a quality and an optional slash bass. Notes are pitch classes counted in semitones from C, so 0
 * is C and 9 is A. The bass tests go through bassLayout, which turns the quality into intervals
 * and resolves them against a tuning, and positionsWithRole then narrows the result to one role.
 * The piano tests call the resolver directly and see notes without octaves.
 */
#include "chart/chords/bass_layout.h"
#include "chart/chords/chord_quality.h"
#include "chart/chords/piano_layout.h"
#include "chart/chords/tunings.h"
#include "support/qt_printers.h"
#include "voicing_printers.h"
#include <gtest/gtest.h>

namespace {

using enum BassNoteRole;

BassLayout bassLayout(int root, const QString &quality, std::optional<int> bass,
                      std::span<const int> tuning = kFourStringBassTuning)
{
    // intervalsFor gives a null pointer for a quality it does not know, so tests may only pass
    // names it recognizes.
    return resolveBassLayoutFor(root, *intervalsFor(quality), bass, tuning);
}

// Matches stay in the layout's order, by string and then by fret, so expected lists must be
// written that way too.
std::vector<BassFretPosition> positionsWithRole(const BassLayout &layout, BassNoteRole role)
{
    std::vector<BassFretPosition> found;
    for (const BassFretPosition &position : layout.positions()) {
        if (position.role == role)
            found.push_back(position);
    }
    return found;
}

TEST(BassLayout, MarksChordTonesInTheFirstFiveFrets)
{
    const BassLayout c = bassLayout(0, "maj", std::nullopt);
    // Each entry is string, fret and role, with string 0 the low E. Open pitch plus fret, modulo
    // 12, gives the note: string 1 is A (9), and 9 + 3 = 12 is C, the root. The G string reaches C
    // only at fret 5, just past the frets covered.
    EXPECT_EQ(c.positions(), (std::vector<BassFretPosition>{
                                 {0, 0, tone}, {0, 3, fifth}, {1, 3, root}, {2, 2, tone}, {3, 0, fifth}}));
    EXPECT_EQ(c.bassPitchClass(), std::nullopt);
    EXPECT_EQ(c.tuning(), (std::vector<int>{4, 9, 2, 7}));
}

TEST(BassLayout, GivesEachIntervalItsRole)
{
    const BassLayout power = bassLayout(0, "5", std::nullopt);
    EXPECT_TRUE(positionsWithRole(power, tone).empty());
    EXPECT_EQ(positionsWithRole(power, root), (std::vector<BassFretPosition>{{1, 3, root}}));
    EXPECT_EQ(positionsWithRole(bassLayout(0, "aug", std::nullopt), fifth), std::vector<BassFretPosition>{});
    // C dim's flat fifth (F#/Gb, on E fret 2 and D fret 4) is a tone like its minor third (D fret 1).
    const BassLayout dim = bassLayout(0, "dim", std::nullopt);
    EXPECT_TRUE(positionsWithRole(dim, fifth).empty());
    EXPECT_EQ(positionsWithRole(dim, tone), (std::vector<BassFretPosition>{{0, 2, tone}, {2, 1, tone}, {2, 4, tone}}));
}

TEST(BassLayout, MarksTheSlashBass)
{
    // D is no tone of C major, so it adds one place, the open D string.
    const BassLayout overD = bassLayout(0, "maj", 2);
    EXPECT_EQ(overD.bassPitchClass(), 2);
    EXPECT_EQ(overD.positions(), (std::vector<BassFretPosition>{{0, 0, tone},
                                                                {0, 3, fifth},
                                                                {1, 3, root},
                                                                {2, 0, tone},
                                                                {2, 2, tone},
                                                                {3, 0, fifth}}));
    // A bass that is a chord tone keeps its chord role; only the carried bass tells it apart.
    const BassLayout overE = bassLayout(0, "maj", 4);
    EXPECT_EQ(overE.positions(), bassLayout(0, "maj", std::nullopt).positions());
    EXPECT_EQ(overE.bassPitchClass(), 4);
    EXPECT_NE(overE, bassLayout(0, "maj", std::nullopt));
}

TEST(BassLayout, FollowsTheGivenTuning)
{
    const BassLayout sixString = bassLayout(0, "5", std::nullopt, kSixStringBassTuning);
    // The low B string (11) now comes first and has C at fret 1, since 11 + 1 = 12. The D string
    // has no entry because its G lies at fret 5.
    EXPECT_EQ(sixString.positions(), (std::vector<BassFretPosition>{{0, 1, root},
                                                                    {1, 3, fifth},
                                                                    {2, 3, root},
                                                                    {4, 0, fifth},
                                                                    {5, 0, root}}));
    EXPECT_EQ(sixString.tuning(), (std::vector<int>{11, 4, 9, 2, 7, 0}));
}

TEST(BassLayout, ComparesPositionsBassAndTuning)
{
    const BassLayout c = bassLayout(0, "maj", std::nullopt);
    EXPECT_EQ(c, bassLayout(0, "maj", std::nullopt));
    EXPECT_EQ(qHash(c), qHash(bassLayout(0, "maj", std::nullopt)));
    EXPECT_NE(c, bassLayout(0, "min", std::nullopt));
    EXPECT_NE(c, bassLayout(0, "maj", std::nullopt, kFiveStringBassTuning));
}

TEST(PianoLayout, MarksThePitchClassesInIntervalOrder)
{
    const PianoLayout am7 = resolvePianoLayoutFor(9, *intervalsFor("min7"), std::nullopt);
    // The intervals 0, 3, 7 and 10 on A (9) give 9, 12, 16 and 19, which wrap to these values,
    // root first.
    EXPECT_EQ(am7.pitchClasses(), (std::vector<int>{9, 0, 4, 7}));
    EXPECT_EQ(am7.bassPitchClass(), std::nullopt);
    const PianoLayout overG = resolvePianoLayoutFor(9, *intervalsFor("min7"), 7);
    EXPECT_EQ(overG.bassPitchClass(), 7);
    EXPECT_NE(am7, overG);
}

TEST(PianoLayout, EqualsRegardlessOfOrder)
{
    const PianoLayout am7 = resolvePianoLayoutFor(9, *intervalsFor("min7"), std::nullopt);
    const PianoLayout sorted({0, 4, 7, 9}, std::nullopt);
    EXPECT_EQ(am7, sorted);
    EXPECT_EQ(qHash(am7), qHash(sorted));
    // C6 holds C, E, G and A, the same notes as Am7, so the two are equal though their roots
    // differ.
    EXPECT_EQ(am7, resolvePianoLayoutFor(0, *intervalsFor("6"), std::nullopt));
    EXPECT_NE(am7, PianoLayout({0, 4, 7}, std::nullopt));
    EXPECT_NE(am7, PianoLayout({0, 4, 7, 10}, std::nullopt));
}

} // namespace
