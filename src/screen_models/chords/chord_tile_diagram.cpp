/*
 * Asks the chord engine for the voicing that suits an instrument and wraps it in the one variant
 * type that tiles draw from. A chord without a voicing comes out as nullopt, and the tile size
 * depends on the instrument alone, so it is known even then.
 */
#include "screen_models/chords/chord_tile_diagram.h"

#include "chart/chords/chord_voicings.h"

namespace {

constexpr QSize kDiagramSize(84, 78);
constexpr QSize kUkuleleDiagramSize(62, 78);

// The voicing's own type decides which alternative of the variant is held.
template<typename Voicing>
std::optional<ChordTileDiagram> tileOf(std::optional<Voicing> voicing)
{
    if (!voicing)
        return std::nullopt;
    return ChordTileDiagram(std::move(*voicing));
}

} // namespace

std::optional<ChordTileDiagram> resolveChordTileDiagram(const Chord &chord, ChordDiagramInstrument instrument)
{
    switch (instrument) {
    case ChordDiagramInstrument::guitar: return tileOf(resolveGuitarShape(chord));
    case ChordDiagramInstrument::piano: return tileOf(resolvePianoLayout(chord));
    case ChordDiagramInstrument::bass4:
    case ChordDiagramInstrument::bass5:
    // Only the three basses reach this dereference, and each has a tuning.
    case ChordDiagramInstrument::bass6: return tileOf(resolveBassLayout(chord, *bassTuningFor(instrument)));
    case ChordDiagramInstrument::ukulele: return tileOf(resolveUkuleleShape(chord));
    case ChordDiagramInstrument::ukuleleBaritone: return tileOf(resolveUkuleleBaritoneShape(chord));
    }
    return std::nullopt;
}

QSize chordTileDiagramSize(ChordDiagramInstrument instrument)
{
    const bool ukulele = instrument == ChordDiagramInstrument::ukulele || instrument == ChordDiagramInstrument::ukuleleBaritone;
    return ukulele ? kUkuleleDiagramSize : kDiagramSize;
}
