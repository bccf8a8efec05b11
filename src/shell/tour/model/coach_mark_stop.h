#pragma once

#include <QString>
#include <array>

// The controls the first-run tour points at, in the order it visits them.
enum class CoachMarkStopId { songTile, chartEditControl, chartEditorBack, bandHubPill, bandHubStartJoin };

// One stop of the tour: the control it points at and its caption (bold parts between pairs of "**").
struct CoachMarkStop {
    CoachMarkStopId id;
    QString text;
};

inline constexpr int kCoachMarkStopCount = 5;

// The tour's five stops, in order.
const std::array<CoachMarkStop, kCoachMarkStopCount> &coachMarkStops();
