/*
 * Finds a guitar fingering by trying the curated index first and falling back to movable forms.
 * Each form of the wanted quality is placed by applyMovableForm, which shifts its offsets and adds
 * the barre, and the lowest placement is kept.
 */
#include "chart/chords/guitar_voicings.h"

#include "chart/chords/curated_index.h"
#include "chart/chords/movable_placement.h"
#include "chart/chords/tunings.h"

namespace {

const CuratedIndex<GuitarShape> &curatedGuitarIndex()
{
    // Built on first use, kept for the life of the process.
    static const CuratedIndex<GuitarShape> index(curatedGuitarShapes());
    return index;
}

// String numbers run from 6 (lowest) to 1; a barre spans the sounding strings.
GuitarBarre barreAcrossSoundingStrings(const GuitarFrets &frets, int fret)
{
    // Index 0 is string 6, so a form sounding indices 1 to 4 gets a barre from string 5 to string
    // 2.
    std::optional<int> first;
    std::optional<int> last;
    for (int i = 0; i < int(frets.size()); ++i) {
        if (!frets[i])
            continue;
        if (!first)
            first = i;
        last = i;
    }
    return GuitarBarre{fret, first ? 6 - *first : 1, last ? 6 - *last : 1};
}

} // namespace

std::optional<GuitarShape> applyMovableForm(const MovableGuitarForm &form, int rootPitchClass)
{
    if (form.rootIndex() < 0 || form.rootIndex() >= int(kStandardGuitarTuning.size()))
        return std::nullopt;
    const int rootStringPitchClass = kStandardGuitarTuning[form.rootIndex()];
    // The empty last argument means no upper fret limit; only the shift range and the five-fret
    // span restrict the placement.
    const auto placed = placeOffsets(form.offsets(), rootStringPitchClass, rootPitchClass, std::nullopt);
    if (!placed)
        return std::nullopt;
    std::vector<GuitarBarre> barres;
    // A barre at fret 0 would be the nut itself: open position has none.
    if (form.barreOffset() && placed->shift + *form.barreOffset() != 0)
        barres.push_back(barreAcrossSoundingStrings(placed->frets, placed->shift + *form.barreOffset()));
    return GuitarShape(placed->frets, placed->baseFret, std::move(barres));
}

std::optional<GuitarShape> resolveGuitarShapeFor(int rootPitchClass, const QString &quality,
                                                 std::optional<int> bassPitchClass)
{
    if (auto shape = curatedGuitarIndex().lookup(rootPitchClass, quality, bassPitchClass))
        return shape;
    // The bass plays no part from here on: a slash chord that reaches this point gets the same
    // movable shape as the plain chord.
    return lowestPlacedForm<GuitarShape>(movableGuitarForms(), quality, [&](const MovableGuitarForm &form) {
        return applyMovableForm(form, rootPitchClass);
    });
}
