/*
 * Builds the set of keys to mark for a chord and lets layouts be compared and hashed regardless of
 * key order. The hash uses a bit mask because equal layouts must hash alike even when their lists
 * are ordered differently.
 */
#include "chart/chords/piano_layout.h"

#include "chart/chords/pitch_class_math.h"
#include <QHashFunctions>
#include <algorithm>

namespace {

// One bit per pitch class: an order-independent picture of the set.
unsigned pitchClassMask(const std::vector<int> &pitchClasses)
{
    // Pitch classes 0, 4 and 7 set bits 1, 16 and 128, giving 145 in whatever order they come.
    unsigned mask = 0;
    for (int pitchClass : pitchClasses)
        mask |= 1u << wrapPitchClass(pitchClass);
    return mask;
}

} // namespace

PianoLayout::PianoLayout(std::vector<int> pitchClasses, std::optional<int> bassPitchClass)
    : m_pitchClasses(std::move(pitchClasses)), m_bassPitchClass(bassPitchClass)
{
}

bool operator==(const PianoLayout &a, const PianoLayout &b)
{
    // The sizes must match before is_permutation runs, since it gets no end for the second list.
    if (a.m_bassPitchClass != b.m_bassPitchClass || a.m_pitchClasses.size() != b.m_pitchClasses.size())
        return false;
    return std::is_permutation(a.m_pitchClasses.begin(), a.m_pitchClasses.end(), b.m_pitchClasses.begin());
}

size_t qHash(const PianoLayout &layout, size_t seed)
{
    return qHashMulti(seed, layout.bassPitchClass().has_value(), layout.bassPitchClass().value_or(0),
                      pitchClassMask(layout.pitchClasses()));
}

PianoLayout resolvePianoLayoutFor(int rootPitchClass, const std::vector<int> &intervals,
                                  std::optional<int> bassPitchClass)
{
    std::vector<int> pitchClasses;
    pitchClasses.reserve(intervals.size());
    for (int interval : intervals) {
        const int pitchClass = wrapPitchClass(rootPitchClass + interval);
        // Intervals an octave apart fall on one pitch class, which is kept once at its first
        // place. Root 9 with intervals 0, 4, 7 gives 9, 1, 4.
        if (std::find(pitchClasses.begin(), pitchClasses.end(), pitchClass) == pitchClasses.end())
            pitchClasses.push_back(pitchClass);
    }
    return PianoLayout(std::move(pitchClasses), bassPitchClass);
}
