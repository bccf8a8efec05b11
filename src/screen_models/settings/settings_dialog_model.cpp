/*
 * Holds the settings dialog's values and turns keys and clicks into changes for the dialog to
 * carry out. Stored values come in through the applyStored methods; after that, key and click
 * methods work out a row and an index, and apply writes the value and returns the change, while
 * instruments go through toggleInstrumentAt. Focus, highlight and the Theme row's line counts are
 * shared by all of this, and setFocusedRow resets the latter two together. An empty result means
 * there is nothing to apply or store, though the focus or highlight may have moved.
 */
#include "screen_models/settings/settings_dialog_model.h"

#include <algorithm>

namespace {

constexpr int kSmallestStageTextPx = 16;
constexpr int kLargestStageTextPx = 40;
constexpr int kStageTextRungPx = 2;
constexpr int kMostCountInMeasures = 2;
constexpr int kDigitOptions = 9;
constexpr int kInstrumentCount = static_cast<int>(kChordDiagramInstruments.size());

// The remainder of a negative value is negative in C++, so the divisor is added once more: -1 over
// 6 gives 5, which wraps from the first entry to the last.
int positiveModulo(int value, int divisor)
{
    return ((value % divisor) + divisor) % divisor;
}

QString instrumentToggleLabel(ChordDiagramInstrument instrument)
{
    switch (instrument) {
    case ChordDiagramInstrument::guitar: return QStringLiteral("Guitar");
    case ChordDiagramInstrument::piano: return QStringLiteral("Piano");
    case ChordDiagramInstrument::bass4: return QStringLiteral("4-string bass, ") + *bassTuningNameFor(instrument);
    case ChordDiagramInstrument::bass5: return QStringLiteral("5-string bass, ") + *bassTuningNameFor(instrument);
    case ChordDiagramInstrument::bass6: return QStringLiteral("6-string bass, ") + *bassTuningNameFor(instrument);
    case ChordDiagramInstrument::ukulele: return QStringLiteral("Ukulele, ") + kUkuleleTuningLabel;
    case ChordDiagramInstrument::ukuleleBaritone: return QStringLiteral("Baritone uke, ") + kUkuleleBaritoneTuningLabel;
    }
    return {};
}

} // namespace

const std::vector<int> &minStageTextChoices()
{
    // Built once on first use, so the returned reference stays valid for later callers.
    static const std::vector<int> choices = [] {
        std::vector<int> sizes;
        for (int size = kSmallestStageTextPx; size <= kLargestStageTextPx; size += kStageTextRungPx)
            sizes.push_back(size);
        return sizes;
    }();
    return choices;
}

int snapToStageTextRung(qint64 size)
{
    // Clamped while still 64 bits wide, so a huge stored number becomes the largest size instead
    // of being cut to some other int.
    const auto clamped = static_cast<int>(std::clamp<qint64>(size, kSmallestStageTextPx, kLargestStageTextPx));
    const int above = clamped - kSmallestStageTextPx;
    // Rounds the distance from the smallest size up to whole rungs: 19 is 3 above, which makes 2
    // rungs and gives 20.
    return kSmallestStageTextPx + kStageTextRungPx * ((above + kStageTextRungPx - 1) / kStageTextRungPx);
}

QString choicePillTooltipSuffix(int index)
{
    if (index < kDigitOptions)
        return QStringLiteral(" (%1, or arrows then Space)").arg(index + 1);
    return QStringLiteral(" (arrows then Space)");
}

// The instruments start as the parser's answer for no stored text, so the set is filled before the
// stored read arrives.
SettingsDialogModel::SettingsDialogModel(int themeCount, int chartFontCount)
    : m_themeCount(themeCount), m_chartFontCount(chartFontCount), m_enabledInstruments(parseChordDiagramInstrumentsEnabled(std::nullopt))
{
}

void SettingsDialogModel::applyStoredCountIn(std::optional<qint64> measures)
{
    // A missing or out-of-range value leaves the current count alone. The count doubles as the
    // option index of its row, so it has to stay within 0..2.
    if (measures && *measures >= 0 && *measures <= kMostCountInMeasures)
        m_countInMeasures = static_cast<int>(*measures);
}

void SettingsDialogModel::applyStoredMinStageText(std::optional<qint64> size)
{
    if (size)
        m_minStageTextSize = snapToStageTextRung(*size);
}

void SettingsDialogModel::applyStoredPaperStage(std::optional<bool> on)
{
    if (on)
        m_paperStage = *on;
}

void SettingsDialogModel::applyStoredInstruments(const std::optional<QString> &text)
{
    // Unlike the other stored values, an absent text also replaces the current one, with the
    // parser's answer for no text.
    m_enabledInstruments = parseChordDiagramInstrumentsEnabled(text);
}

QStringList SettingsDialogModel::options(SettingsRow row) const
{
    switch (row) {
    case SettingsRow::theme:
    case SettingsRow::chartFont:
    case SettingsRow::instruments: return {}; // the theme and font names come from their choices
    case SettingsRow::minStageText: {
        QStringList sizes;
        for (int size : minStageTextChoices())
            sizes << QString::number(size);
        return sizes;
    }
    case SettingsRow::paperStage: return {QStringLiteral("Off"), QStringLiteral("On")};
    case SettingsRow::countIn: return {QStringLiteral("Off"), QStringLiteral("1 measure"), QStringLiteral("2 measures")};
    }
    return {};
}

int SettingsDialogModel::optionCount(SettingsRow row) const
{
    switch (row) {
    case SettingsRow::theme: return m_themeCount;
    case SettingsRow::chartFont: return m_chartFontCount;
    case SettingsRow::instruments: return kInstrumentCount;
    // Counted from the labels, so the index range of these rows follows their option list.
    default: return static_cast<int>(options(row).size());
    }
}

int SettingsDialogModel::selectedIndex(SettingsRow row, const SettingsCurrentChoices &current) const
{
    switch (row) {
    case SettingsRow::theme: return current.theme;
    case SettingsRow::chartFont: return current.chartFont;
    case SettingsRow::minStageText: {
        const std::vector<int> &sizes = minStageTextChoices();
        const auto found = std::find(sizes.begin(), sizes.end(), m_minStageTextSize);
        return found == sizes.end() ? -1 : static_cast<int>(found - sizes.begin());
    }
    case SettingsRow::paperStage: return m_paperStage ? 1 : 0;
    case SettingsRow::countIn: return m_countInMeasures;
    // Several instruments can be enabled at once, so there is no single selected one; the row
    // starts at its first.
    case SettingsRow::instruments: return 0;
    }
    return -1;
}

std::optional<int> SettingsDialogModel::highlightedIndex(SettingsRow row, const SettingsCurrentChoices &current) const
{
    if (row != focused())
        return std::nullopt;
    if (row == SettingsRow::instruments)
        return m_highlighted.value_or(0);
    return currentOption(current);
}

// Gives the keys an option to start from: the highlight if there is one, else the selected option,
// with -1 for no match turned into 0.
int SettingsDialogModel::currentOption(const SettingsCurrentChoices &current) const
{
    if (m_highlighted)
        return *m_highlighted;
    return std::max(0, selectedIndex(focused(), current));
}

void SettingsDialogModel::setThemeLineCounts(std::vector<int> counts)
{
    m_themeLineCounts = std::move(counts);
}

// Clears the highlight, so a caller that wants an option highlighted on the new row must set it
// after this call. The line counts go too, since they describe the Theme row only while it is
// focused.
void SettingsDialogModel::setFocusedRow(SettingsRow row)
{
    m_focusedRow = static_cast<int>(row);
    m_themeLineCounts.reset();
    ++m_focusGeneration;
    m_highlighted.reset();
}

// Expects an index already checked against the row's options, as the stage text sizes are indexed
// unchecked. The theme and chart font change nothing here because their controllers hold them.
// Choosing the option already selected still reports a change.
std::optional<SettingsChange> SettingsDialogModel::apply(SettingsRow row, int index)
{
    switch (row) {
    case SettingsRow::theme:
    case SettingsRow::chartFont: break;
    case SettingsRow::minStageText: m_minStageTextSize = minStageTextChoices()[static_cast<std::size_t>(index)]; break;
    case SettingsRow::paperStage: m_paperStage = index == 1; break;
    case SettingsRow::countIn: m_countInMeasures = index; break;
    case SettingsRow::instruments: return std::nullopt;
    }
    return SettingsChange{row, index};
}

// Moves the highlight a line up or down within wrapped theme pills, keeping the column where the
// target line is long enough. With lines of 3 and 2, going down from option 2 (column 2) lands on
// option 4, the last of the second line. False means there is no line that way, and moveFocus then
// changes the row instead.
bool SettingsDialogModel::moveWithinGrid(int step, const SettingsCurrentChoices &current)
{
    if (!m_themeLineCounts || m_themeLineCounts->size() < 2 || focused() == SettingsRow::instruments)
        return false;
    const std::vector<int> &lines = *m_themeLineCounts;
    const int option = currentOption(current);
    int first = 0;
    for (std::size_t line = 0; line < lines.size(); ++line) {
        if (option < first + lines[line]) {
            // Signed, so that a step up from the first line gives -1 and fails the range check.
            const auto target = static_cast<std::ptrdiff_t>(line) + step;
            if (target < 0 || target >= static_cast<std::ptrdiff_t>(lines.size()))
                return false;
            int targetFirst = 0;
            for (std::ptrdiff_t i = 0; i < target; ++i)
                targetFirst += lines[static_cast<std::size_t>(i)];
            const int column = option - first;
            m_highlighted = targetFirst + std::min(column, lines[static_cast<std::size_t>(target)] - 1);
            return true;
        }
        first += lines[line];
    }
    return false;
}

// Tries the lines of the theme pills first, then goes to the neighbouring row, wrapping from the
// last to the first. The result is empty in both cases, since moving the focus changes no setting.
std::optional<SettingsChange> SettingsDialogModel::moveFocus(int step, const SettingsCurrentChoices &current)
{
    if (!moveWithinGrid(step, current))
        setFocusedRow(static_cast<SettingsRow>(positiveModulo(m_focusedRow + step, kSettingsFocusRowCount)));
    return std::nullopt;
}

std::optional<SettingsChange> SettingsDialogModel::moveHighlight(int step, const SettingsCurrentChoices &current)
{
    const SettingsRow row = focused();
    if (row == SettingsRow::instruments) {
        m_highlighted = positiveModulo(m_highlighted.value_or(0) + step, kInstrumentCount);
        return std::nullopt;
    }
    const int count = optionCount(row);
    if (row == SettingsRow::minStageText) {
        // The slider stops at its ends and applies each step at once; the other rows wrap around
        // and wait for commitHighlighted.
        const int index = std::clamp(currentOption(current) + step, 0, count - 1);
        m_highlighted = index;
        return apply(row, index);
    }
    m_highlighted = positiveModulo(currentOption(current) + step, count);
    return std::nullopt;
}

std::optional<SettingsChange> SettingsDialogModel::commitHighlighted(const SettingsCurrentChoices &current)
{
    const SettingsRow row = focused();
    if (row == SettingsRow::instruments)
        return toggleInstrumentAt(m_highlighted.value_or(0));
    // Nothing is left to commit here, because each move of the slider has already been applied.
    if (row == SettingsRow::minStageText)
        return std::nullopt;
    return apply(row, currentOption(current));
}

std::optional<SettingsChange> SettingsDialogModel::selectOption(int index, const SettingsCurrentChoices &)
{
    const SettingsRow row = focused();
    if (row == SettingsRow::instruments)
        return index < kInstrumentCount ? toggleInstrumentAt(index) : std::nullopt;
    // A digit beyond the row's options is ignored and leaves the highlight where it was.
    if (index < 0 || index >= optionCount(row))
        return std::nullopt;
    m_highlighted = index;
    return apply(row, index);
}

std::optional<SettingsChange> SettingsDialogModel::jumpToExtent(bool toEnd, const SettingsCurrentChoices &)
{
    // Only the slider has extents to jump to; on other rows the key does nothing.
    if (focused() != SettingsRow::minStageText)
        return std::nullopt;
    const int index = toEnd ? optionCount(SettingsRow::minStageText) - 1 : 0;
    m_highlighted = index;
    return apply(SettingsRow::minStageText, index);
}

std::optional<SettingsChange> SettingsDialogModel::choose(SettingsRow row, int index)
{
    if (row == SettingsRow::instruments || index < 0 || index >= optionCount(row))
        return std::nullopt;
    // Has to come before the highlight is set, as changing the row clears it. A click within the
    // focused row skips it and so keeps the line counts and the focus generation.
    if (row != focused())
        setFocusedRow(row);
    m_highlighted = index;
    return apply(row, index);
}

std::optional<SettingsChange> SettingsDialogModel::toggleInstrumentAt(int index)
{
    if (index < 0 || index >= kInstrumentCount)
        return std::nullopt;
    if (focused() != SettingsRow::instruments)
        setFocusedRow(SettingsRow::instruments);
    // Set before the check for the last instrument, so a refused toggle still moves the focus and
    // highlight to it.
    m_highlighted = index;
    const ChordDiagramInstrument instrument = kChordDiagramInstruments[static_cast<std::size_t>(index)];
    // Worked out on a copy, so a refused toggle leaves the enabled set untouched.
    ChordDiagramInstrumentSet next = m_enabledInstruments;
    if (next.contains(instrument)) {
        if (next.size() == 1)
            return std::nullopt;
        next.erase(instrument);
    } else {
        next.insert(instrument);
    }
    m_enabledInstruments = std::move(next);
    return SettingsChange{SettingsRow::instruments, index};
}

// The index must lie within the instrument list, as it is not checked here. If the guitar at index
// 0 is the only one enabled, its tooltip is its label plus the note, its semantic label puts (1)
// between the two, and its key is 1.
SettingsDialogModel::InstrumentToggleTexts SettingsDialogModel::instrumentToggleTexts(int index) const
{
    const ChordDiagramInstrument instrument = kChordDiagramInstruments[static_cast<std::size_t>(index)];
    const QString label = instrumentToggleLabel(instrument);
    const bool last = m_enabledInstruments.size() == 1 && m_enabledInstruments.contains(instrument);
    const QString suffix = last ? QStringLiteral(" - At least one instrument stays enabled") : QString();
    return {label, label + suffix, label + QStringLiteral(" (%1)").arg(index + 1) + suffix, QString::number(index + 1)};
}
