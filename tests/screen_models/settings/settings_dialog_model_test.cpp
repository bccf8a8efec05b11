/*
 * Checks the state behind the settings dialog: which row has the focus, which option is
 * highlighted and which values are chosen. Stored values come in through the applyStored methods;
 * keys and clicks come in through the move, commit, select and choose methods. Those return a
 * SettingsChange when there is something to apply and nothing when the input just moved the
 * highlight or was refused. The current theme is handed in with the calls, while values such as
 * the stage text size are kept by the model.
 */
#include "screen_models/settings/settings_dialog_model.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

// Stands outside the unnamed namespace because googletest finds PrintTo through the namespace of
// the printed type; without it a failed comparison would show raw bytes.
void PrintTo(const SettingsChange &change, std::ostream *out)
{
    *out << "row " << static_cast<int>(change.row) << " option " << change.index;
}

namespace {

using enum SettingsRow;

// The last theme has index 11, which the wrapping test relies on, and the line counts 5, 5 and 2
// add up to this number.
constexpr int kThemes = 12;
constexpr int kFonts = 4;

class SettingsDialogModelTest : public ::testing::Test {
protected:
    void focusRow(SettingsRow row)
    {
        // Going down is enough to reach any row, because the focus wraps from the last row to the
        // first.
        while (model.focusedRow() != static_cast<int>(row))
            model.moveFocus(+1, current);
    }

    SettingsDialogModel model{kThemes, kFonts};
    // Stays at theme 0 throughout; a test that needs another current theme passes its own value,
    // such as {1, 0}.
    SettingsCurrentChoices current{0, 0};
};

TEST_F(SettingsDialogModelTest, OpensWithTheDefaultsAndTheFocusOnTheThemeRow)
{
    EXPECT_EQ(model.focusedRow(), 0);
    EXPECT_EQ(model.highlightedIndex(theme, {3, 0}), 3) << "the current theme";
    // A row without the focus has no highlight, even though it has a selected option.
    EXPECT_EQ(model.highlightedIndex(chartFont, current), std::nullopt);
    EXPECT_EQ(model.minStageTextSize(), 28);
    EXPECT_FALSE(model.paperStage());
    EXPECT_EQ(model.countInMeasures(), 1);
    // For the count-in the option index is the number of measures, so index 1 is "1 measure".
    EXPECT_EQ(model.options(countIn)[model.selectedIndex(countIn, current)], QStringLiteral("1 measure"));
    EXPECT_EQ(model.enabledInstruments(),
              (ChordDiagramInstrumentSet{ChordDiagramInstrument::guitar, ChordDiagramInstrument::piano, ChordDiagramInstrument::bass4}));
}

TEST_F(SettingsDialogModelTest, AppliesTheStoredValuesItUnderstands)
{
    // Sizes are limited to 16 to 40 and brought to an even step, with a value halfway between two
    // steps going up: 17 gives 18 and 27 gives 28.
    const std::vector<std::pair<qint64, int>> stageSizes{{10, 16}, {17, 18}, {27, 28}, {29, 30}, {41, 40}, {40, 40}};
    for (const auto &[stored, shown] : stageSizes) {
        model.applyStoredMinStageText(stored);
        EXPECT_EQ(model.minStageTextSize(), shown) << stored;
    }
    // The loop ended with 40, and (40 - 16) / 2 = 12 is the last step. A missing stored value then
    // leaves that size as it is instead of going back to the default of 28.
    EXPECT_EQ(model.selectedIndex(minStageText, current), 12);
    model.applyStoredMinStageText(std::nullopt);
    EXPECT_EQ(model.minStageTextSize(), 40);

    // Neither value is clamped: 3 does not become 2 and -1 does not become 0, so the default of 1
    // remains.
    model.applyStoredCountIn(3);
    model.applyStoredCountIn(-1);
    EXPECT_EQ(model.countInMeasures(), 1) << "outside 0..2 is ignored";
    model.applyStoredCountIn(0);
    EXPECT_EQ(model.countInMeasures(), 0);

    model.applyStoredPaperStage(std::nullopt);
    EXPECT_FALSE(model.paperStage());
    model.applyStoredPaperStage(true);
    EXPECT_TRUE(model.paperStage());

    // The stored text replaces the whole default set of three; it is not added to it.
    model.applyStoredInstruments(QStringLiteral("ukulele"));
    EXPECT_EQ(model.enabledInstruments(), ChordDiagramInstrumentSet{ChordDiagramInstrument::ukulele});
}

TEST_F(SettingsDialogModelTest, ArrowsMoveTheHighlightAndSpaceApplies)
{
    EXPECT_EQ(model.moveHighlight(+1, current), std::nullopt) << "Right on the Theme row only highlights";
    EXPECT_EQ(model.highlightedIndex(theme, current), 1);
    EXPECT_EQ(model.commitHighlighted(current), (SettingsChange{theme, 1}));
    // The highlight stands on 1 after the commit, so the first step left reaches 0 and the second
    // goes round to 11.
    EXPECT_EQ(model.moveHighlight(-1, {1, 0}), std::nullopt);
    EXPECT_EQ(model.moveHighlight(-1, {1, 0}), std::nullopt);
    EXPECT_EQ(model.highlightedIndex(theme, {1, 0}), 11) << "wraps";

    focusRow(minStageText);
    // The default of 28 is step (28 - 16) / 2 = 6, so one step right is 7, or 16 + 7 * 2 = 30.
    EXPECT_EQ(model.moveHighlight(+1, current), (SettingsChange{minStageText, 7})) << "the slider changes at once";
    EXPECT_EQ(model.minStageTextSize(), 30);
    model.applyStoredMinStageText(40);
    // Leaving the row and coming back puts the highlight on the stored 40. At step 12 the slider
    // stops where a pill row would wrap, and it still reports the step.
    model.moveFocus(+1, current);
    model.moveFocus(-1, current);
    EXPECT_EQ(model.moveHighlight(+1, current), (SettingsChange{minStageText, 12}));
    EXPECT_EQ(model.minStageTextSize(), 40) << "stays at 40";
    EXPECT_EQ(model.commitHighlighted(current), std::nullopt) << "Space does nothing on the slider";

    focusRow(paperStage);
    model.applyStoredPaperStage(true);
    // Off is option 0 and On is option 1. The highlight and the value may differ until Space or a
    // digit selects.
    EXPECT_EQ(model.moveHighlight(+1, current), std::nullopt);
    EXPECT_EQ(model.highlightedIndex(paperStage, current), 0) << "from On wraps to Off";
    EXPECT_TRUE(model.paperStage()) << "without selecting it";
}

TEST_F(SettingsDialogModelTest, DigitsSelectOptionsThatExist)
{
    focusRow(paperStage);
    // A digit selects the option one below it, so digit 9 asks for index 8, which a row of two
    // options does not have.
    EXPECT_EQ(model.selectOption(8, current), std::nullopt) << "digit 9 on Paper stage";
    EXPECT_EQ(model.selectOption(1, current), (SettingsChange{paperStage, 1}));
    EXPECT_TRUE(model.paperStage());

    focusRow(minStageText);
    EXPECT_EQ(model.selectOption(3, current), (SettingsChange{minStageText, 3}));
    EXPECT_EQ(model.minStageTextSize(), 22) << "digit 4 on the slider";

    focusRow(theme);
    // Unlike an arrow, a digit applies the theme at once.
    EXPECT_EQ(model.selectOption(8, current), (SettingsChange{theme, 8}));
    // Home and End act on the slider, where they mean the first and last step; on this row they
    // change nothing.
    EXPECT_EQ(model.jumpToExtent(false, current), std::nullopt) << "Home on the Theme row";
    EXPECT_EQ(model.jumpToExtent(true, current), std::nullopt) << "End on the Theme row";

    focusRow(minStageText);
    EXPECT_EQ(model.jumpToExtent(true, current), (SettingsChange{minStageText, 12}));
    EXPECT_EQ(model.jumpToExtent(false, current), (SettingsChange{minStageText, 0}));
    EXPECT_EQ(model.minStageTextSize(), 16);
}

TEST_F(SettingsDialogModelTest, UpAndDownWalkTheThemeGridBeforeLeavingTheRow)
{
    // The lines hold options 0 to 4, 5 to 9 and 10 to 11. From 6 the focus keys go up to 1, then
    // down to 6 and 11, all within the row.
    model.setThemeLineCounts({5, 5, 2});
    model.selectOption(6, current); // the second line, second column
    model.moveFocus(-1, current);
    EXPECT_EQ(model.focusedRow(), 0);
    EXPECT_EQ(model.highlighted(), 1) << "the same column on the first line";
    model.moveFocus(+1, current);
    model.moveFocus(+1, current);
    EXPECT_EQ(model.highlighted(), 11) << "clamped to the last line's length";
    model.moveFocus(+1, current);
    EXPECT_EQ(model.focusedRow(), 1) << "Down from the last line leaves the row";

    focusRow(theme);
    model.setThemeLineCounts({5, 5, 2});
    // Back on the row, the highlight starts from the current theme 0, which lies on the first
    // line, so going up leaves at once and wraps to the last row.
    model.moveFocus(-1, current);
    EXPECT_EQ(model.focusedRow(), 5) << "Up from the first line goes to the instruments row";
    model.moveFocus(+1, current);
    EXPECT_EQ(model.focusedRow(), 0) << "Down from the instruments row goes to the first row";

    // Setting the line counts does not raise the generation; the one move to another row does, by
    // exactly one.
    const int generation = model.focusGeneration();
    model.setThemeLineCounts({12});
    model.moveFocus(+1, current);
    EXPECT_EQ(model.focusedRow(), 1) << "a strip of one line is left at once";
    EXPECT_EQ(model.focusGeneration(), generation + 1);
}

TEST_F(SettingsDialogModelTest, TheLastEnabledInstrumentStaysEnabled)
{
    // With guitar as the sole instrument, Space, digit and click all have to refuse to turn it
    // off.
    model.applyStoredInstruments(QStringLiteral("guitar"));
    focusRow(instruments);
    EXPECT_EQ(model.commitHighlighted(current), std::nullopt) << "Space on guitar";
    EXPECT_EQ(model.selectOption(0, current), std::nullopt) << "digit 1";
    // Moves the focus away first, so that the next check can show the click bringing it back
    // although the toggle is refused.
    model.moveFocus(-1, current);
    EXPECT_EQ(model.toggleInstrumentAt(0), std::nullopt) << "a click";
    EXPECT_EQ(model.focusedRow(), 5) << "the click still focuses the row";
    EXPECT_EQ(model.enabledInstruments(), ChordDiagramInstrumentSet{ChordDiagramInstrument::guitar});
    // The reason is part of both texts while the toggle is locked; the semantic label also names
    // the digit.
    EXPECT_EQ(model.instrumentToggleTexts(0).tooltip, QStringLiteral("Guitar - At least one instrument stays enabled"));
    EXPECT_EQ(model.instrumentToggleTexts(0).semanticLabel, QStringLiteral("Guitar (1) - At least one instrument stays enabled"));

    // There are seven instruments, so digit 8 finds none. Enabling index 6 makes two, and from
    // then on guitar can be turned off and its text loses the reason.
    EXPECT_EQ(model.selectOption(7, current), std::nullopt) << "digit 8";
    EXPECT_EQ(model.selectOption(6, current), (SettingsChange{instruments, 6}));
    EXPECT_EQ(model.toggleInstrumentAt(0), (SettingsChange{instruments, 0}));
    EXPECT_EQ(model.enabledInstruments(), ChordDiagramInstrumentSet{ChordDiagramInstrument::ukuleleBaritone});
    EXPECT_EQ(model.instrumentToggleTexts(0).tooltip, QStringLiteral("Guitar"));
    EXPECT_EQ(model.instrumentToggleTexts(2).semanticLabel, QStringLiteral("4-string bass, EADG (3)"));
    EXPECT_EQ(model.instrumentToggleTexts(6).keysLabel, QStringLiteral("7"));
    EXPECT_EQ(model.instrumentToggleTexts(6).label, QStringLiteral("Baritone uke, DGBE"));
}

TEST_F(SettingsDialogModelTest, ArrowsOnTheInstrumentsRowOnlyHighlight)
{
    focusRow(instruments);
    EXPECT_EQ(model.highlightedIndex(instruments, current), 0);
    EXPECT_EQ(model.moveHighlight(-1, current), std::nullopt);
    // The highlight wraps from 0 to 6, while the default three instruments stay enabled because
    // arrows do not toggle here.
    EXPECT_EQ(model.highlightedIndex(instruments, current), 6) << "Left from guitar highlights the baritone ukulele";
    EXPECT_EQ(model.enabledInstruments().size(), 3u);
}

TEST_F(SettingsDialogModelTest, AClickFocusesItsRowAndApplies)
{
    // The row need not have the focus before: the click moves it there, sets the highlight and
    // applies. Index 3 is past the last of the options 0 to 2 and gives no change.
    EXPECT_EQ(model.choose(countIn, 2), (SettingsChange{countIn, 2}));
    EXPECT_EQ(model.focusedRow(), 4);
    EXPECT_EQ(model.highlightedIndex(countIn, current), 2);
    EXPECT_EQ(model.countInMeasures(), 2);
    EXPECT_EQ(model.choose(countIn, 3), std::nullopt);
}

TEST(ChoicePillTooltipSuffix, NamesTheDigitOfTheFirstNineOptions)
{
    // Option indexes start at 0 and digits at 1, so index 8 is the last with a digit of its own.
    EXPECT_EQ(choicePillTooltipSuffix(0), QStringLiteral(" (1, or arrows then Space)"));
    EXPECT_EQ(choicePillTooltipSuffix(8), QStringLiteral(" (9, or arrows then Space)"));
    EXPECT_EQ(choicePillTooltipSuffix(9), QStringLiteral(" (arrows then Space)"));
}

} // namespace
