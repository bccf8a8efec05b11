#pragma once

#include "screen_models/chords/chord_diagram_instruments_enabled.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The rows of the settings dialog in focus order; the chord help instruments row comes last.
enum class SettingsRow { theme, chartFont, minStageText, paperStage, countIn, instruments };
inline constexpr int kSettingsFocusRowCount = 6;

// The minimum stage text sizes the slider steps through: 16, 18, ... 40.
const std::vector<int> &minStageTextChoices();
// A stored size clamped to 16..40 and rounded up to the next rung (17 gives 18, 41 gives 40).
int snapToStageTextRung(qint64 size);

// The theme and chart font as their controllers hold them, as option positions.
struct SettingsCurrentChoices {
    int theme = 0;
    int chartFont = 0;
};

// A choice the dialog applies: the theme and chart font go to their controllers; for the other
// rows the model already holds the new value and the dialog stores it.
struct SettingsChange {
    SettingsRow row;
    int index; // the chosen option; for the instruments row the instrument toggled
    friend bool operator==(const SettingsChange &, const SettingsChange &) = default;
};

// What the dialog knows and which row and option the keys are on. One row has the focus and one
// option of it may be highlighted; the arrows move the highlight (the slider changes at once),
// Space or a digit applies. Every change is reported for the dialog to apply and store at once.
class SettingsDialogModel {
public:
    SettingsDialogModel(int themeCount, int chartFontCount);

    // The opening reads, each applied as it arrives.
    void applyStoredCountIn(std::optional<qint64> measures);
    void applyStoredMinStageText(std::optional<qint64> size);
    void applyStoredPaperStage(std::optional<bool> on);
    void applyStoredInstruments(const std::optional<QString> &text);

    int countInMeasures() const { return m_countInMeasures; }
    int minStageTextSize() const { return m_minStageTextSize; }
    bool paperStage() const { return m_paperStage; }
    const ChordDiagramInstrumentSet &enabledInstruments() const { return m_enabledInstruments; }
    int focusedRow() const { return m_focusedRow; }
    std::optional<int> highlighted() const { return m_highlighted; }
    // Increases whenever another row takes the focus.
    int focusGeneration() const { return m_focusGeneration; }

    // The options of a row (none for the instruments row).
    QStringList options(SettingsRow row) const;
    // -1 when the value matches no option.
    int selectedIndex(SettingsRow row, const SettingsCurrentChoices &current) const;
    // The option a row's focus ring shows: only on the focused row; the highlight, else the
    // selected option, else the first.
    std::optional<int> highlightedIndex(SettingsRow row, const SettingsCurrentChoices &current) const;

    // Pills per line of the Theme row, as it reports them while focused.
    void setThemeLineCounts(std::vector<int> counts);

    // The keys.
    std::optional<SettingsChange> moveFocus(int step, const SettingsCurrentChoices &current);
    std::optional<SettingsChange> moveHighlight(int step, const SettingsCurrentChoices &current);
    std::optional<SettingsChange> commitHighlighted(const SettingsCurrentChoices &current);
    std::optional<SettingsChange> selectOption(int index, const SettingsCurrentChoices &current);
    std::optional<SettingsChange> jumpToExtent(bool toEnd, const SettingsCurrentChoices &current);

    // A click on a row's option (or the slider set to a rung): that row takes the focus with the
    // option highlighted, and the option applies.
    std::optional<SettingsChange> choose(SettingsRow row, int index);
    // A click on an instrument, or its digit: toggles it unless it is the last one enabled.
    std::optional<SettingsChange> toggleInstrumentAt(int index);

    // The texts of an instrument's toggle: its label, the tooltip, the label for assistive
    // technology and the key; the last enabled instrument says that it stays enabled.
    struct InstrumentToggleTexts {
        QString label;
        QString tooltip;
        QString semanticLabel;
        QString keysLabel;
    };
    InstrumentToggleTexts instrumentToggleTexts(int index) const;

private:
    SettingsRow focused() const { return static_cast<SettingsRow>(m_focusedRow); }
    int optionCount(SettingsRow row) const;
    int currentOption(const SettingsCurrentChoices &current) const;
    void setFocusedRow(SettingsRow row);
    std::optional<SettingsChange> apply(SettingsRow row, int index);
    bool moveWithinGrid(int step, const SettingsCurrentChoices &current);

    int m_themeCount;
    int m_chartFontCount;
    int m_countInMeasures = 1;
    int m_minStageTextSize = 28;
    bool m_paperStage = false;
    int m_focusedRow = 0;
    std::optional<int> m_highlighted;
    ChordDiagramInstrumentSet m_enabledInstruments;
    std::optional<std::vector<int>> m_themeLineCounts;
    int m_focusGeneration = 0;
};

// The tooltip text after a choice pill's label: its digit for the first nine options.
QString choicePillTooltipSuffix(int index);
