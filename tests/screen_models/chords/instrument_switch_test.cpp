/*
 * Checks which buttons instrumentSwitchButtons offers for the current instrument and the enabled
 * ones: a single cycling button above three, otherwise one for each enabled instrument.
 */
#include "screen_models/chords/instrument_switch.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

using enum ChordDiagramInstrument;

TEST(InstrumentSwitch, CyclesWithOneButtonWhenMoreThanThreeAreEnabled)
{
    const std::vector<InstrumentSwitchButton> buttons = instrumentSwitchButtons(bass5, {guitar, piano, bass5, ukulele});
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0].glyph, bass5);
    EXPECT_TRUE(buttons[0].accent);
    // The choice is the entry after the current one, bass5, in the enabled list.
    EXPECT_EQ(buttons[0].choice, ukulele);
    EXPECT_EQ(buttons[0].tooltip, "Next diagram instrument");
    EXPECT_EQ(buttons[0].keysLabel, "I");
    // From the last entry the cycle wraps round to the first.
    EXPECT_EQ(instrumentSwitchButtons(ukulele, {guitar, piano, bass5, ukulele})[0].choice, guitar);
}

TEST(InstrumentSwitch, ShowsOneButtonPerInstrumentWhenThreeOrFewerAreEnabled)
{
    // The enabled list starts with bass4, yet the buttons come out as guitar, piano, bass4, so
    // their order doesn't follow the argument.
    const std::vector<InstrumentSwitchButton> buttons = instrumentSwitchButtons(piano, {bass4, guitar, piano});
    const std::vector<InstrumentSwitchButton> expected{
        {guitar, false, guitar, "Guitar diagrams", "I", "Guitar diagrams"},
        // The current instrument does not react, and names itself with the cycling key.
        {piano, true, std::nullopt, {}, {}, "Piano diagrams (I)"},
        {bass4, false, bass4, "4-string bass diagrams, EADG", "I", "4-string bass diagrams, EADG"},
    };
    EXPECT_EQ(buttons, expected);
    EXPECT_EQ(instrumentSwitchButtons(ukuleleBaritone, {ukuleleBaritone}).size(), 1u);
    EXPECT_TRUE(instrumentSwitchButtons(guitar, {}).empty());
}

} // namespace
