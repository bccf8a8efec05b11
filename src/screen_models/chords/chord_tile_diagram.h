#pragma once

#include "chart/chords/bass_layout.h"
#include "chart/chords/chord.h"
#include "chart/chords/guitar_shape.h"
#include "chart/chords/piano_layout.h"
#include "chart/chords/ukulele_shape.h"
#include "screen_models/chords/chord_diagram_instrument.h"

#include <QSize>
#include <optional>
#include <variant>

// What a chord help tile draws for a chord on an instrument.
using ChordTileDiagram = std::variant<GuitarShape, UkuleleShape, BassLayout, PianoLayout>;

// The instrument's voicing of the chord from the chord engine; none when no voicing covers it.
std::optional<ChordTileDiagram> resolveChordTileDiagram(const Chord &chord, ChordDiagramInstrument instrument);

// 62 x 78 for the ukuleles, 84 x 78 for the others; the "no diagram" tile takes the same size.
QSize chordTileDiagramSize(ChordDiagramInstrument instrument);
