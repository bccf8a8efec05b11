#pragma once

#include "chart/chords/fret_list.h"
#include "chart/chords/pitch_class_math.h"
#include <QString>
#include <algorithm>
#include <optional>
#include <vector>

// A movable form shifted so that its root string sounds the root.
template <std::size_t Strings>
struct PlacedFrets {
    int shift = 0;
    FretList<Strings> frets;
    int baseFret = 1;
};

// Tries the shifts 0..12 at which the root string (open pitch class rootStringPitchClass) sounds
// rootPitchClass; the first one whose frets are all non-negative, stay within maxFret (when given)
// and span at most five frets wins. The top drawn fret is the lowest fret when above 1, else 1.
template <std::size_t Strings>
std::optional<PlacedFrets<Strings>> placeOffsets(const FretList<Strings> &offsets, int rootStringPitchClass,
                                                 int rootPitchClass, std::optional<int> maxFret)
{
    for (int shift = 0; shift <= 12; ++shift) {
        if (wrapPitchClass(rootStringPitchClass + shift) != rootPitchClass)
            continue;
        FretList<Strings> frets;
        std::optional<int> lowest;
        std::optional<int> highest;
        for (std::size_t i = 0; i < Strings; ++i) {
            if (!offsets[i])
                continue;
            const int fret = *offsets[i] + shift;
            frets[i] = fret;
            lowest = std::min(lowest.value_or(fret), fret);
            highest = std::max(highest.value_or(fret), fret);
        }
        if (lowest && *lowest < 0)
            continue;
        if (maxFret && highest && *highest > *maxFret)
            continue;
        if (lowest && *highest - *lowest + 1 > 5)
            continue;
        return PlacedFrets<Strings>{shift, frets, lowest && *lowest > 1 ? *lowest : 1};
    }
    return std::nullopt;
}

// Of the forms of the quality that can be placed, the lowest base fret wins; the earlier form wins ties.
template <typename Shape, typename Form, typename Place>
std::optional<Shape> lowestPlacedForm(const std::vector<Form> &forms, const QString &quality, Place place)
{
    std::optional<Shape> best;
    for (const Form &form : forms) {
        if (form.quality() != quality)
            continue;
        std::optional<Shape> placed = place(form);
        if (placed && (!best || placed->baseFret() < best->baseFret()))
            best = std::move(placed);
    }
    return best;
}
