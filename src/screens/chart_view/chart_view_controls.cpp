#include "screens/chart_view/chart_view_screen.h"

#include "screen_models/chart_view/chart_controls.h"
#include "screen_models/chart_view/chart_page_widths.h"
#include "screen_models/metronome/metronome_host.h"
#include "screens/chart_view/chart_control_row.h"
#include "screens/metronome/metronome_toggle.h"

namespace {

// The metronome toggle at the end of the control row.
constexpr IconButtonStyle kMetronomeToggleStyle{36, 26, 6};

std::optional<LucideGlyph> pillGlyph(const std::optional<ChartAction> &action)
{
    if (action == ChartAction::openKeyDialog)
        return LucideGlyph::listMusic;
    if (action == ChartAction::openTempoDialog)
        return LucideGlyph::rotateCcw;
    return std::nullopt;
}

} // namespace

ChartControlRow::Sequence ChartViewScreen::sequenceControls(const ChartSequenceFacts &facts)
{
    const QPointer<ChartViewScreen> page(this);
    return ChartControlRow::Sequence{facts.positionLabel, facts.stepButtons, facts.hasPrevious, facts.hasNext, facts.upcomingBreak,
                                     [page] { if (page) page->m_playthrough.goPrevious(); },
                                     [page] { if (page) page->m_playthrough.goNext(); }};
}

void ChartViewScreen::refreshControlRow(const ChartPageFacts &now)
{
    const ChartControls controls = chartControls(m_model, now, effectiveTempo(), chartSequenceFacts(m_playthrough), windowWidth());
    const QPointer<ChartViewScreen> page(this);
    ChartControlRow::Config row;
    for (const ChartControlPill &pill : controls.pills) {
        std::function<void()> onTap;
        if (const std::optional<ChartAction> action = pill.action)
            onTap = [page, action = *action] { if (page) page->run(action); };
        row.pills.push_back({pill.name, pill.label, pillGlyph(pill.action), std::move(onTap), pill.tooltip, pill.keys, pill.warning});
    }
    if (controls.sequence)
        row.sequence = sequenceControls(*controls.sequence);
    if (const std::optional<ChartControlSteppers> &steppers = controls.steppers) {
        row.steppers = ChartControlRow::Steppers{steppers->transposeText, steppers->capoText,
                                                 [page](int delta) { if (page) page->transpose(delta); },
                                                 [page](int delta) { if (page) page->changeCapo(delta); }, steppers->keyWarning,
                                                 [page] { if (page) page->openKeyDialog(); }};
    }
    if (controls.saveDirty)
        row.save = ChartControlRow::Save{*controls.saveDirty, [page] { if (page) page->saveTransposeCapo(); }};
    row.trailing = [page](QWidget *parent) -> QWidget * {
        return page ? buildMetronomeToggle(page->metronome(), {page->m_services.theme.scheme.primary, std::nullopt, kMetronomeToggleStyle}, parent) : nullptr;
    };
    m_controlRow->setConfig(std::move(row));
}

// Below the artist width the set's step buttons move out of the row into the pinned controls.
QWidget *ChartViewScreen::pinnedControls(QWidget *parent)
{
    const std::optional<ChartSequenceFacts> sequence = chartSequenceFacts(m_playthrough);
    if (windowWidth() >= kChartArtistWidthPx || !sequence)
        return nullptr;
    auto *row = new ChartControlRow(parent);
    row->setConfig({{}, sequenceControls(*sequence), std::nullopt, std::nullopt});
    return row;
}
