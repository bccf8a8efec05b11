#pragma once

#include <optional>

class QAbstractScrollArea;
class QKeyEvent;
struct KeyPress;

// A page of a chart: 0.9 of the visible height, so the last tenth of the previous view stays in sight.
inline constexpr double kChartPageShare = 0.9;

// Where a chart's scroll position stands, in logical pixels.
struct ChartScrollExtent {
    double offset = 0;
    double maxExtent = 0;
    double viewportExtent = 0;
};

// The offset a key moves a chart to at once: Down and Up 80, Page Down and Page Up a page, both
// clamped to 0..maxExtent, Home the start and End the end. None for any other key, and while
// Ctrl, Alt or Meta is held (Shift plays no part), so the key travels on to other shortcuts.
std::optional<double> chartScrollOffset(const KeyPress &press, const ChartScrollExtent &extent);

// The chart area's key handler: a key-down or key-repeat of chartScrollOffset jumps the vertical
// scroll position there and is handled (true); every other event is ignored, and so is every
// event when there is no area.
bool chartScrollKeyHandler(QAbstractScrollArea *area, const QKeyEvent &event);
