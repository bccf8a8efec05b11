#pragma once

#include "screen_models/chords/chord_diagram_instrument.h"

#include <QString>
#include <optional>
#include <set>

// A set of instruments; it iterates in declaration order.
using ChordDiagramInstrumentSet = std::set<ChordDiagramInstrument>;

// The setting "chord_help_instruments_enabled". Absent or empty text, or text naming no known
// instrument, gives {guitar, piano, bass4}. Otherwise every instrument whose token is one of the
// comma-separated pieces, compared exactly (no trimming, case-sensitive); other pieces are ignored.
ChordDiagramInstrumentSet parseChordDiagramInstrumentsEnabled(const std::optional<QString> &text);

// The tokens in declaration order joined with "," and no spaces; "" for an empty set.
QString serializeChordDiagramInstrumentsEnabled(const ChordDiagramInstrumentSet &instruments);

// The first enabled instrument after the current one in declaration order, wrapping round and
// ending with the current one itself; the current one when none is enabled.
ChordDiagramInstrument nextEnabledChordDiagramInstrument(ChordDiagramInstrument current, const ChordDiagramInstrumentSet &enabled);
