#pragma once

#include "chart/chords/guitar_shape.h"
#include "chart/chords/guitar_voicing_tables.h"
#include <QString>
#include <optional>

// The guitar shape for a chord: a curated row with the slash bass, then the plain curated row,
// then the movable form of the quality placed lowest on the neck; nothing when none fits.
std::optional<GuitarShape> resolveGuitarShapeFor(int rootPitchClass, const QString &quality,
                                                 std::optional<int> bassPitchClass);

// The form placed for the root in standard tuning, or nothing when it does not fit the neck.
std::optional<GuitarShape> applyMovableForm(const MovableGuitarForm &form, int rootPitchClass);
