#pragma once

#include "print/chart_sheet.h"

#include <optional>

class ChartViewModel;

// The chart sheet of what the page shows now: the transposed chart under its printed key, the
// page's capo, chords shifted by the capo added to the chart's own, and the page's toggles.
ChartSheetRequest chartPrintRequest(const ChartViewModel &model, std::optional<qint64> tempo, bool showChords,
                                    bool showComments);
