/*
 * Checks that spellTuning joins the sharp names of the open strings in the given order, without
 * separators.
 */
#include "chart/chords/tunings.h"
#include "support/qt_printers.h"
#include <gtest/gtest.h>

namespace {

TEST(Tunings, SpellsOpenStringsWithSharps)
{
    EXPECT_EQ(spellTuning(kFourStringBassTuning), "EADG");
    EXPECT_EQ(spellTuning(kFiveStringBassTuning), "BEADG");
    EXPECT_EQ(spellTuning(kSixStringBassTuning), "BEADGC");
    EXPECT_EQ(spellTuning(kStandardUkuleleTuning), "GCEA");
    EXPECT_EQ(spellTuning(kBaritoneUkuleleTuning), "DGBE");
    EXPECT_EQ(spellTuning(kStandardGuitarTuning), "EADGBE");
    EXPECT_EQ(spellTuning(std::vector<int>{1, 3, 6, 8, 10}), "C#D#F#G#A#");
    EXPECT_EQ(spellTuning({}), "");
}

TEST(Tunings, WrapsPitchClassesOutsideTheOctave)
{
    // 12 wraps to 0 (C), -1 to 11 (B) and 25 to 1 (C#).
    EXPECT_EQ(spellTuning(std::vector<int>{12, -1, 25}), "CBC#");
}

} // namespace
