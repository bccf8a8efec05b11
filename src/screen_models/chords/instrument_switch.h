#pragma once

#include "screen_models/chords/chord_diagram_instruments_enabled.h"

#include <QString>
#include <optional>
#include <vector>

// One button of the chord help header's instrument switch.
struct InstrumentSwitchButton {
    ChordDiagramInstrument glyph;
    // Drawn in the accent colour, else in the on-surface-variant colour.
    bool accent = false;
    // The instrument a click asks for; none when the button does not react.
    std::optional<ChordDiagramInstrument> choice;
    QString tooltip;   // empty: no tooltip
    QString keysLabel; // the keys shown in the tooltip
    QString accessibleName;

    friend bool operator==(const InstrumentSwitchButton &, const InstrumentSwitchButton &) = default;
};

// The enabled instruments in declaration order. More than three: one button that cycles to the
// next enabled instrument. Otherwise one button each; the current one is inert and names itself
// with the cycling key, the others choose their instrument.
std::vector<InstrumentSwitchButton> instrumentSwitchButtons(ChordDiagramInstrument current, const ChordDiagramInstrumentSet &enabled);
