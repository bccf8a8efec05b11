#pragma once

#include "chords/bass_layout.h"
#include "chords/chord.h"
#include "chords/guitar_shape.h"
#include "chords/piano_layout.h"
#include "chords/ukulele_shape.h"
#include "ui/chords/model/chord_diagram_instrument.h"

#include <QSize>
#include <optional>
#include <variant>

// What a chord help tile draws for a chord on an instrument.
using ChordTileDiagram = std::variant<GuitarShape, UkuleleShape, BassLayout, PianoLayout>;

// The instrument's voicing of the chord from the chord engine; none when no voicing covers it.
std::optional<ChordTileDiagram> resolveChordTileDiagram(const Chord &chord, ChordDiagramInstrument instrument);

// 62 x 78 for the ukuleles, 84 x 78 for the others; the "no diagram" tile takes the same size.
QSize chordTileDiagramSize(ChordDiagramInstrument instrument);
