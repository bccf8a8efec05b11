#pragma once

#include "screen_models/autoscroll/autoscroll_scroll_position.h"

#include <cmath>
#include <vector>

// A chart's scroll position in memory; with `wholePixels` it holds only whole logical pixels, as a
// scroll bar does. Every jump is recorded.
class FakeAutoscrollScrollPosition final : public AutoscrollScrollPosition {
public:
    bool isAttached = true;
    double current = 0;
    double extent = 1200;
    std::optional<double> ratio = 1.0;
    bool wholePixels = false;
    std::vector<double> jumps;

    bool attached() const override { return isAttached; }
    double offset() const override { return current; }
    double maxExtent() const override { return extent; }
    void jumpTo(double offset) override
    {
        current = wholePixels ? std::round(offset) : offset;
        jumps.push_back(offset);
    }
    std::optional<double> devicePixelRatio() const override { return ratio; }
};
