/*
 * Turns plain descriptions of the chart page's controls into configured control rows. show builds
 * a whole new configuration on every call and replaces the old one, while pinned makes a separate
 * row from the sequence facts alone. Every tap or step ends in the run hook with a ChartAction.
 * The callbacks hold copies of the hooks and not this object, so they do not depend on its
 * lifetime.
 */
#include "screens/chart_view/chart_view_controls.h"

#include "screen_models/metronome/metronome_host.h"
#include "screens/metronome/metronome_toggle.h"

namespace {

// The metronome toggle at the end of the control row.
constexpr IconButtonStyle kMetronomeToggleStyle{36, 26, 6};

// A pill without an action equals neither case and so gets no glyph.
std::optional<LucideGlyph> pillGlyph(const std::optional<ChartAction> &action)
{
    if (action == ChartAction::openKeyDialog)
        return LucideGlyph::listMusic;
    if (action == ChartAction::openTempoDialog)
        return LucideGlyph::rotateCcw;
    return std::nullopt;
}

// The keys are filled in by position, so their order must follow the fields of
// ChartControlRow::Keys. Two swapped entries would still compile and show the wrong key.
ChartControlRow::Keys controlKeys(const ChartActionKeys &keys)
{
    using A = ChartAction;
    return {keys.of(A::previousSong), keys.of(A::nextSong),  keys.of(A::transposeDown),     keys.of(A::transposeUp),
            keys.of(A::capoDown),     keys.of(A::capoUp),    keys.of(A::openKeyDialog), keys.of(A::saveTransposeCapo)};
}

} // namespace

ChartViewControls::ChartViewControls(QWidget &page, Hooks hooks) : m_hooks(std::move(hooks)), m_row(new ChartControlRow(&page)) {}

ChartControlRow::Sequence ChartViewControls::sequenceControls(const ChartSequenceFacts &facts) const
{
    return ChartControlRow::Sequence{facts.positionLabel,
                                     facts.stepButtons,
                                     facts.hasPrevious,
                                     facts.hasNext,
                                     facts.upcomingBreak,
                                     [run = m_hooks.run] { run(ChartAction::previousSong); },
                                     [run = m_hooks.run] { run(ChartAction::nextSong); }};
}

void ChartViewControls::show(const ChartControls &controls, const ChartActionKeys &keys)
{
    // A reference just for short: the lambdas below capture run by value, so each keeps its own
    // copy of the function.
    const std::function<void(ChartAction)> &run = m_hooks.run;
    ChartControlRow::Config row;
    for (const ChartControlPill &pill : controls.pills) {
        // Stays empty for a pill without an action.
        std::function<void()> onTap;
        if (const std::optional<ChartAction> action = pill.action)
            onTap = [run, action = *action] { run(action); };
        row.pills.push_back({pill.name, pill.label, pillGlyph(pill.action), std::move(onTap), pill.tooltip, pill.keys, pill.warning});
    }
    if (controls.sequence)
        row.sequence = sequenceControls(*controls.sequence);
    if (const std::optional<ChartControlSteppers> &steppers = controls.steppers) {
        // Just the sign of delta is used: 1 and 2 both run a single transposeUp.
        row.steppers = ChartControlRow::Steppers{
            steppers->transposeText, steppers->capoText,
            [run](int delta) { run(delta > 0 ? ChartAction::transposeUp : ChartAction::transposeDown); },
            [run](int delta) { run(delta > 0 ? ChartAction::capoUp : ChartAction::capoDown); }, steppers->keyWarning,
            [run] { run(ChartAction::openKeyDialog); }};
    }
    // Carries two facts: its presence decides whether there is a save button, its value whether
    // there is something to save.
    if (controls.saveDirty)
        row.save = ChartControlRow::Save{*controls.saveDirty, [run] { run(ChartAction::saveTransposeCapo); }};
    // The metronome and the colour are asked for when the toggle is built, not when the row is
    // configured.
    row.trailing = [hooks = m_hooks](QWidget *parent) -> QWidget * {
        return buildMetronomeToggle(hooks.metronome(), {hooks.toggleColour(), std::nullopt, kMetronomeToggleStyle}, parent);
    };
    row.keys = controlKeys(keys);
    m_row->setConfig(std::move(row));
}

QWidget *ChartViewControls::pinned(const ChartSequenceFacts &sequence, const ChartActionKeys &keys, QWidget *parent) const
{
    auto *row = new ChartControlRow(parent);
    // By position: no pills, the sequence, no steppers, no save button, no trailing widget, then
    // the keys.
    row->setConfig({{}, sequenceControls(sequence), std::nullopt, std::nullopt, {}, controlKeys(keys)});
    return row;
}
