/*
 * Builds the switch's buttons from the current instrument and the enabled set, keeping no state
 * between calls. Past the limit, the single button shows the current instrument's glyph while its
 * choice holds the next one.
 */
#include "screen_models/chords/instrument_switch.h"

namespace {

constexpr std::size_t kMostSeparateButtons = 3;
const QString kCycleKey = QStringLiteral("I");

} // namespace

std::vector<InstrumentSwitchButton> instrumentSwitchButtons(ChordDiagramInstrument current, const ChordDiagramInstrumentSet &enabled)
{
    if (enabled.size() > kMostSeparateButtons) {
        const QString next = QStringLiteral("Next diagram instrument");
        return {{current, true, nextEnabledChordDiagramInstrument(current, enabled), next, kCycleKey, next}};
    }
    std::vector<InstrumentSwitchButton> buttons;
    for (ChordDiagramInstrument instrument : enabled) {
        // The empty choice is what makes this button inert. If the current instrument is not
        // enabled, no button is accented.
        if (instrument == current) {
            buttons.push_back({instrument, true, std::nullopt, {}, {}, chordDiagramInstrumentTooltip(instrument)});
        } else {
            const QString description = chordDiagramInstrumentDescription(instrument);
            buttons.push_back({instrument, false, instrument, description, kCycleKey, description});
        }
    }
    return buttons;
}
