/*
 * Works out which positions on a bass neck belong to a chord, and provides the hashes for the
 * result.
 */
#include "chart/chords/bass_layout.h"

#include "chart/chords/fret_list.h"
#include "chart/chords/pitch_class_math.h"
#include <QHashFunctions>

namespace {

constexpr int kHighestMarkedFret = 4;

BassNoteRole roleOfInterval(int interval)
{
    // Intervals are compared as given, not folded into an octave, so 12 or 19 would come out as a
    // plain tone.
    if (interval == 0)
        return BassNoteRole::root;
    if (interval == 7)
        return BassNoteRole::fifth;
    return BassNoteRole::tone;
}

} // namespace

size_t qHash(const BassFretPosition &position, size_t seed)
{
    return qHashMulti(seed, position.string, position.fret, int(position.role));
}

BassLayout::BassLayout(std::vector<BassFretPosition> positions, std::optional<int> bassPitchClass,
                       std::vector<int> tuning)
    : m_positions(std::move(positions)), m_bassPitchClass(bassPitchClass), m_tuning(std::move(tuning))
{
}

size_t qHash(const BassLayout &layout, size_t seed)
{
    // Hashing has_value() separately keeps a missing bass apart from pitch class 0, which
    // value_or(0) alone would merge.
    return qHashMulti(seed, layout.bassPitchClass().has_value(), layout.bassPitchClass().value_or(0),
                      hashList(layout.positions()), hashList(layout.tuning()));
}

BassLayout resolveBassLayoutFor(int rootPitchClass, const std::vector<int> &intervals,
                                std::optional<int> bassPitchClass, std::span<const int> tuning)
{
    std::vector<BassFretPosition> positions;
    for (int string = 0; string < int(tuning.size()); ++string) {
        for (int fret = 0; fret <= kHighestMarkedFret; ++fret) {
            const int pitchClass = wrapPitchClass(tuning[string] + fret);
            std::optional<BassNoteRole> role;
            // The first matching interval decides the role. With root 0 and intervals 0, 4, 7, a
            // string tuned to 4 is a tone when open and the fifth at fret 3 (4 + 3 = 7).
            for (int interval : intervals) {
                if (wrapPitchClass(rootPitchClass + interval) == pitchClass) {
                    role = roleOfInterval(interval);
                    break;
                }
            }
            // A bass note that is also a chord tone keeps its chord role, so no position is listed
            // twice.
            if (!role && bassPitchClass && wrapPitchClass(*bassPitchClass) == pitchClass)
                role = BassNoteRole::tone;
            if (role)
                positions.push_back({string, fret, *role});
        }
    }
    // The tuning is copied, so the layout does not depend on the caller's span.
    return BassLayout(std::move(positions), bassPitchClass, std::vector<int>(tuning.begin(), tuning.end()));
}
