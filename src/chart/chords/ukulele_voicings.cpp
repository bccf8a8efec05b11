#include "chart/chords/ukulele_voicings.h"

#include "chart/chords/curated_index.h"
#include "chart/chords/movable_placement.h"
#include "chart/chords/tunings.h"

namespace {

// The ukulele neck drawn here ends at fret 12.
constexpr int kHighestUkuleleFret = 12;

const CuratedIndex<UkuleleShape> &curatedUkuleleIndex()
{
    // Built on first use, kept for the life of the process.
    static const CuratedIndex<UkuleleShape> index(curatedUkuleleShapes());
    return index;
}

} // namespace

std::optional<UkuleleShape> applyMovableUkuleleForm(const MovableUkuleleForm &form, int rootPitchClass)
{
    if (form.rootIndex() < 0 || form.rootIndex() >= int(kStandardUkuleleTuning.size()))
        return std::nullopt;
    const int rootStringPitchClass = kStandardUkuleleTuning[form.rootIndex()];
    const auto placed = placeOffsets(form.offsets(), rootStringPitchClass, rootPitchClass, kHighestUkuleleFret);
    if (!placed)
        return std::nullopt;
    return UkuleleShape(placed->frets, placed->baseFret, kStandardUkuleleTuning);
}

std::optional<UkuleleShape> resolveUkuleleShapeFor(int rootPitchClass, const QString &quality,
                                                   std::optional<int> bassPitchClass)
{
    if (auto shape = curatedUkuleleIndex().lookup(rootPitchClass, quality, bassPitchClass))
        return shape;
    return lowestPlacedForm<UkuleleShape>(movableUkuleleForms(), quality, [&](const MovableUkuleleForm &form) {
        return applyMovableUkuleleForm(form, rootPitchClass);
    });
}

std::optional<UkuleleShape> resolveUkuleleBaritoneShapeFor(int rootPitchClass, const QString &quality,
                                                           std::optional<int> bassPitchClass)
{
    // D G B E sits a fourth below G C E A, so the same fingering sounds a fourth lower.
    std::optional<int> movedBass;
    if (bassPitchClass)
        movedBass = wrapPitchClass(*bassPitchClass + 5);
    const auto standard = resolveUkuleleShapeFor(wrapPitchClass(rootPitchClass + 5), quality, movedBass);
    if (!standard)
        return std::nullopt;
    return UkuleleShape(standard->frets(), standard->baseFret(), kBaritoneUkuleleTuning);
}
