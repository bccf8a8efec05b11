/*
 * Turns a parsed chord into what the instrument resolvers take: a root pitch class, an optional
 * bass pitch class, and either a canonical quality name or its intervals. The fretted shapes share
 * resolveShape and pass the name, while the bass and piano layouts pass the intervals. A missing
 * root or quality ends in an empty result before a resolver is called.
 */
#include "chart/chords/chord_voicings.h"

#include "chart/chords/chord_quality.h"
#include "chart/chords/guitar_voicings.h"
#include "chart/chords/pitch_class.h"
#include "chart/chords/ukulele_voicings.h"

namespace {

struct ChordNotes {
    int root;
    std::optional<int> bass;
};

std::optional<ChordNotes> chordNotes(const Chord &chord)
{
    if (!chord.root())
        return std::nullopt;
    const std::optional<int> root = pitchClassOf(*chord.root());
    if (!root)
        return std::nullopt;
    // A bass without a pitch class becomes an empty one instead of failing the chord, so only the
    // root decides here.
    return ChordNotes{*root, chord.bass() ? pitchClassOf(*chord.bass()) : std::nullopt};
}

// Resolves a fretted shape by root, canonical quality and bass.
template <typename Resolve>
auto resolveShape(const Chord &chord, Resolve resolve) -> decltype(resolve(0, QString(), std::optional<int>()))
{
    const auto notes = chordNotes(chord);
    if (!notes)
        return std::nullopt;
    const std::optional<QString> quality = normalizeQuality(chord.quality());
    if (!quality)
        return std::nullopt;
    return resolve(notes->root, *quality, notes->bass);
}

} // namespace

std::optional<GuitarShape> resolveGuitarShape(const Chord &chord)
{
    return resolveShape(chord, resolveGuitarShapeFor);
}

std::optional<UkuleleShape> resolveUkuleleShape(const Chord &chord)
{
    return resolveShape(chord, resolveUkuleleShapeFor);
}

std::optional<UkuleleShape> resolveUkuleleBaritoneShape(const Chord &chord)
{
    return resolveShape(chord, resolveUkuleleBaritoneShapeFor);
}

std::optional<BassLayout> resolveBassLayout(const Chord &chord, std::span<const int> tuning)
{
    const auto notes = chordNotes(chord);
    // intervalsFor normalises the suffix itself, so the written quality goes in as it is. The
    // pointer may be null and must be checked before it is dereferenced below.
    const auto intervals = intervalsFor(chord.quality());
    if (!notes || !intervals)
        return std::nullopt;
    return resolveBassLayoutFor(notes->root, *intervals, notes->bass, tuning);
}

std::optional<PianoLayout> resolvePianoLayout(const Chord &chord)
{
    const auto notes = chordNotes(chord);
    const auto intervals = intervalsFor(chord.quality());
    if (!notes || !intervals)
        return std::nullopt;
    return resolvePianoLayoutFor(notes->root, *intervals, notes->bass);
}
