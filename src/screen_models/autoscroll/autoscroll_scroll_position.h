#pragma once

#include <optional>

// The chart's vertical scroll position as the autoscroller moves it, in logical pixels.
class AutoscrollScrollPosition {
public:
    virtual ~AutoscrollScrollPosition() = default;

    // A chart is laid out and scrolls through this position.
    virtual bool attached() const = 0;
    // The offset the position holds now, which may be coarser than what was last asked for.
    virtual double offset() const = 0;
    // The largest offset; 0 or less when the whole chart fits.
    virtual double maxExtent() const = 0;
    // Moves there at once, without animation.
    virtual void jumpTo(double offset) = 0;
    // The device pixel ratio of the screen that shows the chart; none while it is not known.
    virtual std::optional<double> devicePixelRatio() const = 0;
};
