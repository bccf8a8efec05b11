#pragma once

#include "chart/chords/bass_layout.h"
#include "chart/chords/chord.h"
#include "chart/chords/guitar_shape.h"
#include "chart/chords/piano_layout.h"
#include "chart/chords/ukulele_shape.h"
#include <optional>
#include <span>

// The voicings of a chord as written. Each gives nothing for a raw-text chord, a root that is no
// known note name, or a quality that does not normalise; a slash bass that is no known note name
// counts as no bass.
std::optional<GuitarShape> resolveGuitarShape(const Chord &chord);
std::optional<UkuleleShape> resolveUkuleleShape(const Chord &chord);
std::optional<UkuleleShape> resolveUkuleleBaritoneShape(const Chord &chord);
std::optional<BassLayout> resolveBassLayout(const Chord &chord, std::span<const int> tuning);
std::optional<PianoLayout> resolvePianoLayout(const Chord &chord);
