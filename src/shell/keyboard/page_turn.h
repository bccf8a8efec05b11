#pragma once

#include <variant>

// Towards the end of the chart, or back towards its start.
enum class PageTurnDirection { advance, back };

// Scroll within the chart to this offset (logical pixels).
struct PageTurnWithinChart {
    double targetOffset = 0;
    friend bool operator==(const PageTurnWithinChart &, const PageTurnWithinChart &) = default;
};

// The chart is already at its end in the asked direction: the stage moves to another song.
struct PageTurnAtBoundary {
    friend bool operator==(const PageTurnAtBoundary &, const PageTurnAtBoundary &) = default;
};

using PageTurnDecision = std::variant<PageTurnWithinChart, PageTurnAtBoundary>;

// A page is 0.9 of the viewport, so the last tenth of the previous view stays in sight. Within
// half a pixel of an end the chart counts as at that end (a chart that fits is at both ends);
// otherwise the target is one page on, clamped to 0..maxExtent.
PageTurnDecision decidePageTurn(PageTurnDirection direction, double maxExtent, double offset, double viewportExtent);
