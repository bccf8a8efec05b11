#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

// What was read from the device preferences: the window's normal (not maximised) bounds in
// global logical pixels, and whether it was maximised.
struct SavedWindowPlacement {
    QRectF bounds;
    bool wasMaximized = false;
    friend bool operator==(const SavedWindowPlacement &, const SavedWindowPlacement &) = default;
};

// Where to put the window now.
struct ResolvedWindowPlacement {
    QRectF bounds;
    bool maximize = false;
    friend bool operator==(const ResolvedWindowPlacement &, const ResolvedWindowPlacement &) = default;
};

// A connected display: its id and the area windows may use, in global logical pixels.
struct WindowPlacementDisplay {
    QString id;
    QRectF visibleBounds;
    friend bool operator==(const WindowPlacementDisplay &, const WindowPlacementDisplay &) = default;
};

// The saved placement when at least half of it lies on one display (several displays' shares are
// not added up). Otherwise a window on the display under the pointer, else the primary display,
// else the first one: centred at 0.8 of its size (1024 x 640 at least) on a display of at least
// 1280 x 800, the whole display and maximised on a smaller one. Throws ArgumentError when
// `displays` is empty. The bounds stay reals throughout, so a huge or non-finite saved value
// fails the overlap test instead of overflowing.
ResolvedWindowPlacement resolveWindowPlacement(std::optional<QPointF> cursor, const std::vector<WindowPlacementDisplay> &displays,
                                               const QString &primaryDisplayId, const std::optional<SavedWindowPlacement> &saved);
