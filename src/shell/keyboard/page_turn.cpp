/*
 * Answers a page request by arithmetic alone: a clamped scroll target, or the boundary answer.
 */
#include "shell/keyboard/page_turn.h"

#include "shell/keyboard/chart_scroll_keys.h"

#include <algorithm>

namespace {

constexpr double kBoundaryTolerancePx = 0.5;

} // namespace

PageTurnDecision decidePageTurn(PageTurnDirection direction, double maxExtent, double offset, double viewportExtent)
{
    const double step = kChartPageShare * viewportExtent;
    // A negative maxExtent becomes 0 here, because std::clamp needs its low bound not above its
    // high one.
    const double end = std::max(0.0, maxExtent);
    if (direction == PageTurnDirection::advance) {
        if (offset >= maxExtent - kBoundaryTolerancePx)
            return PageTurnAtBoundary{};
        return PageTurnWithinChart{std::clamp(offset + step, 0.0, end)};
    }
    if (offset <= kBoundaryTolerancePx)
        return PageTurnAtBoundary{};
    return PageTurnWithinChart{std::clamp(offset - step, 0.0, end)};
}
