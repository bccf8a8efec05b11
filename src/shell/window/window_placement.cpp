/*
 * Works out where the window opens purely from the rectangles and ids passed in. A saved placement
 * wins if enough of it is visible; otherwise a display is chosen and the window's size and
 * position follow from that display's area.
 */
#include "shell/window/window_placement.h"

#include "common/errors.h"

#include <algorithm>

namespace {

constexpr double kRoomyDisplayWidthPx = 1280;
constexpr double kRoomyDisplayHeightPx = 800;
constexpr double kWindowShareOfDisplay = 0.8;
constexpr double kSmallestWindowWidthPx = 1024;
constexpr double kSmallestWindowHeightPx = 640;

// Negative extents count as nothing.
double areaOf(const QRectF &rect)
{
    // Zero comes first because std::max returns its first argument when the comparison fails, so a
    // NaN extent counts as nothing too.
    return std::max(0.0, rect.width()) * std::max(0.0, rect.height());
}

// QRectF::intersected normalises its operands; the overlap test must not turn a negative extent
// into a positive one, so the overlap is computed from the edges as they are.
double overlapArea(const QRectF &a, const QRectF &b)
{
    const double width = std::min(a.left() + a.width(), b.left() + b.width()) - std::max(a.left(), b.left());
    const double height = std::min(a.top() + a.height(), b.top() + b.height()) - std::max(a.top(), b.top());
    // Rectangles that lie apart both ways give two negative differences, whose product would pass
    // for a real overlap without the limit at zero.
    return std::max(0.0, width) * std::max(0.0, height);
}

bool hasValidSavedOverlap(const QRectF &saved, const std::vector<WindowPlacementDisplay> &displays)
{
    const double area = areaOf(saved);
    // An empty rectangle must stop here: its overlap of 0 would satisfy 0 >= 0 / 2 on any display.
    if (!(area > 0))
        return false;
    // For a saved 1000 x 800 window half the area is 400000. With its full height visible, 500 px
    // of its width on one display is just enough and 499 px is not.
    return std::any_of(displays.begin(), displays.end(),
                       [&](const WindowPlacementDisplay &display) { return overlapArea(saved, display.visibleBounds) >= area / 2; });
}

// Left and top inclusive, right and bottom exclusive.
bool holds(const QRectF &bounds, QPointF point)
{
    // With displays side by side, a pointer at x = 1920 belongs to the one that starts there, not
    // to the one that ends there.
    return point.x() >= bounds.left() && point.x() < bounds.left() + bounds.width() && point.y() >= bounds.top() &&
           point.y() < bounds.top() + bounds.height();
}

// Returns a reference into `displays`, which must not be empty and must outlive the result.
const WindowPlacementDisplay &selectDisplay(std::optional<QPointF> cursor, const std::vector<WindowPlacementDisplay> &displays,
                                            const QString &primaryDisplayId)
{
    if (cursor) {
        for (const WindowPlacementDisplay &display : displays) {
            if (holds(display.visibleBounds, *cursor))
                return display;
        }
    }
    for (const WindowPlacementDisplay &display : displays) {
        if (display.id == primaryDisplayId)
            return display;
    }
    return displays.front();
}

} // namespace

ResolvedWindowPlacement resolveWindowPlacement(std::optional<QPointF> cursor, const std::vector<WindowPlacementDisplay> &displays,
                                               const QString &primaryDisplayId, const std::optional<SavedWindowPlacement> &saved)
{
    if (displays.empty())
        throw ArgumentError(QStringLiteral("displays: must not be empty"));
    if (saved && hasValidSavedOverlap(saved->bounds, displays))
        return {saved->bounds, saved->wasMaximized};

    const QRectF area = selectDisplay(cursor, displays, primaryDisplayId).visibleBounds;
    if (area.width() < kRoomyDisplayWidthPx || area.height() < kRoomyDisplayHeightPx)
        return {area, true};
    // std::clamp needs its lower limit not to exceed the upper one; the check above ensures that,
    // as the display is at least 1280 x 800 here. At exactly that size the 0.8 share is already
    // the 1024 x 640 minimum.
    const double width = std::clamp(kWindowShareOfDisplay * area.width(), kSmallestWindowWidthPx, area.width());
    const double height = std::clamp(kWindowShareOfDisplay * area.height(), kSmallestWindowHeightPx, area.height());
    // A 1920 x 1080 area at the origin gives a 1536 x 864 window at (192, 108).
    return {QRectF(area.left() + (area.width() - width) / 2, area.top() + (area.height() - height) / 2, width, height), false};
}
