/*
 * Drives the settings dialog with key presses and clicks, and checks the outcome in the widgets,
 * in the two controllers and in the fake repository's write log. The dialog keeps the Qt focus on
 * one key target, while its model tracks which row and option are highlighted, so the tests look
 * at both kinds of focus. Highlighting and applying are separate steps on the choice rows, whereas
 * the slider stores with each move. Stored values and failures have to be put into the fake before
 * open(), because the dialog reads them as it opens. Further tests resize the window to reach each
 * form of the rows.
 */
#include "screens/settings/settings_dialog.h"

#include "fakes/fake_settings_repository.h"
#include "fakes/memory_preference_store.h"
#include "screens/settings/instrument_enabled_toggle.h"
#include "screens/settings/setting_choice_row.h"
#include "screens/settings/setting_slider_row.h"
#include "screens/settings/settings_command.h"
#include "settings/chart_font_controller.h"
#include "settings/config/build_info.h"
#include "settings/theme_mode_controller.h"
#include "shell/widgets/choice_pill.h"
#include "shell/widgets/focus_ring.h"
#include "support/command_screen.h"
#include "support/shell_fixture.h"
#include "support/widget_grab.h"

#include <QLabel>
#include <QScrollArea>

namespace {

using Row = SettingsRow;

class SettingsDialogTest : public ShellFixture {
protected:
    // Each call bundles the same stores and controllers, so a dialog opened a second time works on
    // the state the first one left.
    SettingsDialogServices services()
    {
        return SettingsDialogServices{settings, theme, chartFont, pages(), root.messages(), clock, Env::prod};
    }

    SettingsDialog *open(QSize window = QSize(1000, 700))
    {
        root.resize(window);
        settle();
        showSettingsDialog(services());
        settle();
        return dialog();
    }
    // Looked up afresh on each call: null once the dialog has closed, which is how the tests
    // recognise closing.
    SettingsDialog *dialog() const { return root.findChild<SettingsDialog *>(); }
    // After the fades, as a person would see it.
    void grab(const QString &name)
    {
        // Moves the fixture's clock instead of waiting, so that the fades have ended before the
        // picture is taken.
        clock.advance(std::chrono::milliseconds(300));
        settle();
        saveWidgetGrab(root, name);
    }

    // The option of a row whose pill wears the focus ring, or none.
    std::optional<int> ringedOption(Row row) const
    {
        // The dialog must be open, because dialog() is used without a null check.
        const std::vector<FocusRing *> &rings = dialog()->choiceRow(row)->pillRings();
        for (std::size_t index = 0; index < rings.size(); ++index) {
            if (rings[index]->isFocused())
                return static_cast<int>(index);
        }
        return std::nullopt;
    }
    int selectedOption(Row row) const
    {
        const std::vector<ChoicePill *> &pills = dialog()->choiceRow(row)->pills();
        for (std::size_t index = 0; index < pills.size(); ++index) {
            if (pills[index]->isSelected())
                return static_cast<int>(index);
        }
        // A caller that uses the result as an index must know that a pill is selected, since -1
        // cast to size_t is far out of range.
        return -1;
    }
    std::vector<bool> enabledInstruments() const
    {
        std::vector<bool> enabled;
        for (const InstrumentEnabledToggle *toggle : dialog()->instrumentToggles())
            enabled.push_back(toggle->isInstrumentEnabled());
        return enabled;
    }
    // Down (or another key) until the row has the focus: on the Theme row Down first walks its lines.
    void focusRow(Row row, int key = Qt::Key_Down)
    {
        // The limit of 12 presses ends the loop if the key never reaches the row; the assertion
        // below then reports it.
        for (int step = 0; step < 12 && dialog()->model().focusedRow() != static_cast<int>(row); ++step)
            press(key);
        ASSERT_EQ(dialog()->model().focusedRow(), static_cast<int>(row));
    }

    FakeSettingsRepository settings;
    MemoryPreferenceStore preferences;
    // The theme controller is given preferences and the chart font controller is given settings,
    // so the write log of settings tells nothing about the theme controller's storing. Both stores
    // must be declared above the controllers.
    ThemeModeController theme{preferences, AppThemeChoice::backstage};
    ChartFontController chartFont{settings, ChartFontChoice::system};
};

TEST_F(SettingsDialogTest, OpensWithTheDefaultsAndTheFocusOnTheThemeRow)
{
    SettingsDialog *shown = open();
    ASSERT_NE(shown, nullptr);
    grab(QStringLiteral("settings_dialog_1000"));
    EXPECT_EQ(selectedOption(Row::theme), 0) << "Backstage";
    EXPECT_EQ(dialog()->choiceRow(Row::theme)->pills()[0]->text(), "Backstage");
    EXPECT_EQ(selectedOption(Row::chartFont), 0) << "System";
    EXPECT_EQ(shown->sliderRow()->valueLabel()->text(), "28");
    EXPECT_EQ(selectedOption(Row::paperStage), 0) << "Off";
    EXPECT_EQ(dialog()->choiceRow(Row::countIn)->pills()[static_cast<std::size_t>(selectedOption(Row::countIn))]->text(), "1 measure");
    // One flag for each toggle in the order of instrumentToggles(), from the guitar at index 0 to
    // the baritone ukulele at index 6.
    EXPECT_EQ(enabledInstruments(), (std::vector<bool>{true, true, true, false, false, false, false}));
    EXPECT_TRUE(shown->choiceRow(Row::theme)->isFocused());
    EXPECT_EQ(ringedOption(Row::theme), 0) << "the current theme is highlighted";
    // This is the real Qt focus, which stays on the key target; the row's isFocused() above is the
    // dialog's own highlight.
    EXPECT_TRUE(shown->keyTarget()->hasFocus());
    EXPECT_EQ(shown->findChild<QLabel *>(QStringLiteral("settingsBuildInfo"))->text(), BuildInfo::displayVersion(BuildInfo::load(), Env::prod));
    EXPECT_EQ(settings.writes, 0) << "opening stores nothing";
}

TEST_F(SettingsDialogTest, ArrowsHighlightAndSpaceOrADigitApplies)
{
    open();
    // Moves the highlight from option 0 to option 1, which is the theme that Space then applies.
    press(Qt::Key_Right);
    EXPECT_EQ(ringedOption(Row::theme), 1);
    EXPECT_EQ(theme.value(), AppThemeChoice::backstage) << "the highlight alone changes nothing";
    press(Qt::Key_Space);
    EXPECT_EQ(theme.value(), AppThemeChoice::reverb);
    EXPECT_EQ(selectedOption(Row::theme), 1);
    // The highlight is on option 1 here, neither first nor last, so either key would show if it
    // moved the ring.
    press(Qt::Key_Home);
    press(Qt::Key_End);
    EXPECT_EQ(theme.value(), AppThemeChoice::reverb) << "Home and End act on the slider only";
    EXPECT_EQ(ringedOption(Row::theme), 1);

    focusRow(Row::chartFont, Qt::Key_Tab);
    EXPECT_TRUE(dialog()->choiceRow(Row::chartFont)->isFocused());
    EXPECT_TRUE(dialog()->keyTarget()->hasFocus()) << "Tab moves the dialog's focus ahead of the focus chain";
    // A digit applies its option directly, without a highlight and Space first. Digits count from
    // 1, so 3 means index 2.
    press(Qt::Key_3);
    EXPECT_EQ(chartFont.value(), ChartFontChoice::bitter);
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(dialog()->choiceRow(Row::theme)->isFocused());
}

TEST_F(SettingsDialogTest, TheSliderStoresEachRungAtOnce)
{
    open();
    focusRow(Row::minStageText);
    EXPECT_TRUE(dialog()->sliderRow()->isFocused());
    // One rung up from the default of 28. The log must hold exactly one entry, so nothing was
    // stored on the way to this row.
    press(Qt::Key_Right);
    EXPECT_EQ(dialog()->sliderRow()->value(), 30);
    EXPECT_EQ(settings.writeLog, QStringList{"performance_text_size=30"});
    press(Qt::Key_End);
    // End has already gone to the top rung, so this press checks that the slider stops there and
    // does not wrap as the choice rows do.
    press(Qt::Key_Right);
    EXPECT_EQ(dialog()->sliderRow()->value(), 40) << "Right at 40 stays at 40";
    press(Qt::Key_4);
    EXPECT_EQ(dialog()->sliderRow()->value(), 22) << "digit 4 is the fourth rung";
    // Digit 4 chose 22, so a 7 that was taken as the seventh rung would have moved the value away
    // from it.
    press(Qt::Key_7, Qt::KeypadModifier);
    EXPECT_EQ(dialog()->sliderRow()->value(), 22) << "keypad digits select nothing";
    press(Qt::Key_Home);
    EXPECT_EQ(dialog()->sliderRow()->valueLabel()->text(), "16");
    EXPECT_EQ(settings.writeLog.last(), "performance_text_size=16");
}

TEST_F(SettingsDialogTest, ChoiceRowsWrapTheHighlightWithoutSelecting)
{
    open();
    focusRow(Row::paperStage);
    // A digit beyond the last option must be ignored, not limited to the nearest one.
    press(Qt::Key_9);
    EXPECT_EQ(settings.writes, 0) << "Paper stage has no ninth option";
    press(Qt::Key_2);
    EXPECT_EQ(selectedOption(Row::paperStage), 1);
    // Digit 2 left the highlight on the last of two options, so one step to the right passes the
    // end and comes back to index 0.
    press(Qt::Key_Right);
    EXPECT_EQ(ringedOption(Row::paperStage), 0) << "from On the highlight wraps to Off";
    EXPECT_EQ(selectedOption(Row::paperStage), 1) << "without selecting it";
    press(Qt::Key_Down);
    // Third option, index 2, stored as the value 2. The log below holds just two entries, which
    // also shows that moving the highlight stored nothing.
    press(Qt::Key_3);
    EXPECT_EQ(settings.writeLog, (QStringList{"performance_paper_stage=true", "metronome_count_in_measures=2"}));
    EXPECT_EQ(dialog()->choiceRow(Row::countIn)->pills()[2]->text(), "2 measures");
}

TEST_F(SettingsDialogTest, UpAndDownWalkTheThemeLinesBeforeLeavingTheRow)
{
    // At this width the theme pills wrap into several lines, which gives Up and Down lines to
    // walk.
    open(QSize(560, 700));
    SettingChoiceRow *row = dialog()->choiceRow(Row::theme);
    ASSERT_EQ(row->form(), SettingChoiceRow::Form::stacked);
    // Collects the index of the first pill of each line by watching for a change of y. If the
    // second line began at pill 4, this would be {0, 4}, and the five Rights below would end on
    // pill 5. That keeps the test independent of how many pills fit in a line.
    std::vector<int> firsts{0};
    for (std::size_t index = 1; index < row->pillRings().size(); ++index) {
        if (row->pillRings()[index]->y() != row->pillRings()[index - 1]->y())
            firsts.push_back(static_cast<int>(index));
    }
    ASSERT_GE(firsts.size(), 2u) << "the twelve themes take more than one line";
    for (int step = 0; step < firsts[1] + 1; ++step)
        press(Qt::Key_Right);
    ASSERT_EQ(ringedOption(Row::theme), firsts[1] + 1) << "the second pill of the second line";
    grab(QStringLiteral("settings_dialog_560"));
    press(Qt::Key_Up);
    EXPECT_EQ(ringedOption(Row::theme), 1) << "the same column of the first line";
    EXPECT_TRUE(row->isFocused());
    press(Qt::Key_Down);
    EXPECT_EQ(ringedOption(Row::theme), firsts[1] + 1);
    // The first Up only returns to the top line; the second one leaves the row.
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    EXPECT_TRUE(dialog()->choiceRow(Row::instruments)->isFocused()) << "Up from the first line leaves for the instruments";
    // The whole walk moved the highlight and never applied a theme.
    EXPECT_EQ(theme.value(), AppThemeChoice::backstage);
}

TEST_F(SettingsDialogTest, TheLastEnabledInstrumentStaysEnabled)
{
    // Leaves the guitar as the only enabled instrument, in place of the three that are on by
    // default.
    settings.values.insert(QStringLiteral("chord_help_instruments_enabled"), QStringLiteral("guitar"));
    open();
    press(Qt::Key_Up);
    ASSERT_TRUE(dialog()->choiceRow(Row::instruments)->isFocused());
    InstrumentEnabledToggle *guitar = dialog()->instrumentToggles()[0];
    // Space, the digit and a click each try to turn the guitar off. They must all be refused, so
    // the write count stays 0.
    press(Qt::Key_Space);
    press(Qt::Key_1);
    guitar->click();
    settle();
    EXPECT_TRUE(guitar->isInstrumentEnabled());
    EXPECT_EQ(settings.writes, 0);
    EXPECT_TRUE(guitar->tooltipText().endsWith(" - At least one instrument stays enabled")) << guitar->tooltipText().toStdString();
    EXPECT_EQ(guitar->accessibleName(), "Guitar (1) - At least one instrument stays enabled");

    press(Qt::Key_8);
    EXPECT_EQ(settings.writes, 0) << "there is no eighth instrument";
    // The guitar is at index 0, so Left wraps round to index 6.
    press(Qt::Key_Left);
    // The cast relies on each toggle being a direct child of its focus ring.
    EXPECT_TRUE(static_cast<FocusRing *>(dialog()->instrumentToggles()[6]->parentWidget())->isFocused()) << "Left from guitar: baritone ukulele";
    grab(QStringLiteral("settings_dialog_instruments"));
    press(Qt::Key_Space);
    // The stored value is the full list of enabled ids joined by commas, not just the one that
    // changed.
    EXPECT_EQ(settings.writeLog, QStringList{"chord_help_instruments_enabled=guitar,baritone_ukulele"});
    // With two instruments on, the guitar may be turned off again, so the hint must go from its
    // tooltip.
    EXPECT_FALSE(guitar->tooltipText().contains("At least one"));
}

TEST_F(SettingsDialogTest, OpensWithTheStoredValuesSnapped)
{
    settings.values.insert(QStringLiteral("performance_text_size"), QStringLiteral("29"));
    settings.values.insert(QStringLiteral("performance_paper_stage"), QStringLiteral("true"));
    // Outside the range, this falls back to the default of one measure; it is not limited to 2.
    settings.values.insert(QStringLiteral("metronome_count_in_measures"), QStringLiteral("7"));
    settings.failingReadKeys.insert(QStringLiteral("chord_help_instruments_enabled"));
    open();
    EXPECT_EQ(dialog()->sliderRow()->value(), 30) << "29 opens as the next rung";
    EXPECT_EQ(dialog()->sliderRow()->valueLabel()->text(), "30");
    EXPECT_EQ(selectedOption(Row::paperStage), 1);
    EXPECT_EQ(selectedOption(Row::countIn), 1) << "a count-in outside 0..2 is ignored";
    EXPECT_EQ(enabledInstruments(), (std::vector<bool>{true, true, true, false, false, false, false})) << "a failed read keeps the default";
    EXPECT_EQ(root.messages().currentText(), QString()) << "a failed read is not shown";
}

TEST_F(SettingsDialogTest, AFailedStoreKeepsTheNewValueAndSaysSo)
{
    // Only this key fails, and only on writing, so the dialog opens normally and the error comes
    // from the key press below.
    settings.failingWriteKeys.insert(QStringLiteral("performance_paper_stage"));
    open();
    focusRow(Row::paperStage);
    press(Qt::Key_2);
    EXPECT_EQ(selectedOption(Row::paperStage), 1) << "the row keeps the new value";
    EXPECT_EQ(root.messages().currentText(), "Couldn't save the setting.");
    // Checked after the message, because the failure must neither close the dialog nor undo the
    // choice.
    EXPECT_NE(dialog(), nullptr) << "the dialog stays open";
}

TEST_F(SettingsDialogTest, ANarrowRowTurnsIntoAStripAndBackIntoLines)
{
    open(QSize(300, 700));
    grab(QStringLiteral("settings_dialog_300"));
    // Hides the fixture's theme controller for the rest of this test.
    SettingChoiceRow *theme = dialog()->choiceRow(Row::theme);
    EXPECT_EQ(theme->form(), SettingChoiceRow::Form::strip) << "twelve themes need more than one line";
    // Eleven steps from index 0 reach index 11, the last of the twelve themes.
    for (int step = 0; step < 11; ++step)
        press(Qt::Key_Right);
    // Gives the strip time on the fixture's clock to finish scrolling before the position is read.
    clock.advance(std::chrono::milliseconds(200));
    settle();
    const QWidget *last = theme->pillRings().back();
    // Mapped into the viewport's coordinates, because that is the rectangle it is compared with.
    const QRect shown(last->mapTo(theme->strip()->viewport(), QPoint()), last->size());
    EXPECT_TRUE(theme->strip()->viewport()->rect().contains(shown)) << "the highlighted pill is scrolled into view";
    press(Qt::Key_Up);
    EXPECT_TRUE(dialog()->choiceRow(Row::instruments)->isFocused()) << "a strip is one line: Up leaves it at once";

    SettingChoiceRow *countIn = dialog()->choiceRow(Row::countIn);
    ASSERT_EQ(countIn->form(), SettingChoiceRow::Form::strip);
    // The dialog stays open, so the same rows change form. Count-in goes from strip at 300 to
    // wrapped at 510 and beside at 600, while the theme row stays a strip at 510 and is stacked at
    // 600.
    root.resize(510, 700);
    settle();
    settle();
    grab(QStringLiteral("settings_dialog_510"));
    EXPECT_EQ(countIn->form(), SettingChoiceRow::Form::wrapped) << "room for the three pills with 4 to spare";
    EXPECT_EQ(theme->form(), SettingChoiceRow::Form::strip);
    root.resize(600, 700);
    settle();
    EXPECT_EQ(countIn->form(), SettingChoiceRow::Form::beside);
    EXPECT_EQ(theme->form(), SettingChoiceRow::Form::stacked);
}

TEST_F(SettingsDialogTest, TheHeaderShowsTheKeyHintsFrom520Wide)
{
    // The smallest width that shows the hints; 519 further down is the first that hides them.
    open(QSize(520, 700));
    grab(QStringLiteral("settings_dialog_520"));
    QWidget *hints = dialog()->findChild<QWidget *>(QStringLiteral("settingsKeyHints"));
    EXPECT_TRUE(hints->isVisible());
    const auto *title = dialog()->findChild<QLabel *>(QStringLiteral("dialogTitle"));
    EXPECT_GE(title->width(), title->sizeHint().width()) << "the title is never cut";
    // Geometry is relative to the parent, so this comparison needs the hints and the close button
    // to share one.
    EXPECT_LE(hints->geometry().right(), dialog()->findChild<QWidget *>(QStringLiteral("closeButton"))->geometry().left());
    for (QLabel *label : dialog()->findChildren<QLabel *>(QStringLiteral("settingLabel")))
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
    root.resize(519, 700);
    settle();
    EXPECT_FALSE(hints->isVisible());
}

TEST_F(SettingsDialogTest, EnterEscOrAClickOutsideClose)
{
    // Each way of closing gets a newly opened dialog; the single check at the end covers the
    // writes of all three.
    open();
    press(Qt::Key_Return);
    EXPECT_EQ(dialog(), nullptr);
    open();
    press(Qt::Key_Escape);
    EXPECT_EQ(dialog(), nullptr);
    open();
    clickBarrier();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(settings.writes, 0);
}

TEST_F(SettingsDialogTest, F9OnAScreenThatListsTheCommandOpensIt)
{
    auto *screen = new CommandScreen(screenServices(), QStringLiteral("Songs"), {standardSettingsCommand(services())});
    pushPage(screen);
    // Key presses have to arrive at the screen, whose command list is what makes F9 open the
    // dialog.
    screen->setFocus();
    settle();
    press(Qt::Key_F9);
    ASSERT_NE(dialog(), nullptr);
    press(Qt::Key_Escape);
    EXPECT_EQ(dialog(), nullptr);

    const Command command = standardSettingsCommand(services());
    EXPECT_EQ(command.id, "app.settings");
    EXPECT_EQ(command.toGlobalMenuItem(nullptr).labelWithKeys(), "Settings (F9)");
    // Captured by reference in the callback below, so it has to live until the dialog has closed.
    int closed = 0;
    const ShortcutEntry entry = standardSettingsShortcutEntry(services(), [&] { ++closed; });
    EXPECT_EQ(entry.group, "Song");
    entry.intent->runCallback();
    settle();
    ASSERT_NE(dialog(), nullptr);
    press(Qt::Key_Return);
    // Lets the closing finish first, since the callback runs after it and not during the key
    // press.
    settle();
    EXPECT_EQ(closed, 1) << "the after-close callback runs once the dialog has closed";
}

} // namespace
