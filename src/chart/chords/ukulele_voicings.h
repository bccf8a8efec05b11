#pragma once

#include "chart/chords/ukulele_shape.h"
#include "chart/chords/ukulele_voicing_tables.h"
#include <QString>
#include <optional>

// The standard-tuning (G C E A) shape for a chord: the curated row, then the movable form of the
// quality placed lowest on the neck; nothing when none fits.
std::optional<UkuleleShape> resolveUkuleleShapeFor(int rootPitchClass, const QString &quality,
                                                   std::optional<int> bassPitchClass);

// The baritone (D G B E) shape: the standard fingering of the chord a fourth higher.
std::optional<UkuleleShape> resolveUkuleleBaritoneShapeFor(int rootPitchClass, const QString &quality,
                                                           std::optional<int> bassPitchClass);

// The form placed for the root in standard tuning, or nothing when it does not fit frets 0-12.
std::optional<UkuleleShape> applyMovableUkuleleForm(const MovableUkuleleForm &form, int rootPitchClass);
