#pragma once

#include "records/song.h"

#include <QString>
#include <optional>

class ChartViewModel;

// What saving the page's steps and capo writes: the stored chart text with its chords moved in
// place to the shapes shown (steps plus the declared capo minus the capo), its "key" set to the
// moved key and its "capo" set when the capo was changed or the chart declares one; every other
// character of the chart stays. None when a chord cannot be moved in place.
std::optional<Song> transposeCapoSaveEdit(const ChartViewModel &model, const QString &updatedBy);

// Shown when a chord of the chart cannot be moved in place and nothing was saved.
inline constexpr auto kTransposeCapoRefusedMessage = "Couldn't save the transposition: a chord of this chart can't be moved in place.";
