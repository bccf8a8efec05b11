#pragma once

#include <QSizeF>
#include <optional>

// Where the indicator sits, as distances from the bottom right corner of the area it is stacked on.
struct MetronomeOverlayPosition {
    double right = 16;
    double bottom = 70;
    bool operator==(const MetronomeOverlayPosition &) const = default;
};

// 16 from the right; beside a docked player (its width + 12 from the right), or above it (its
// height + 12 from the bottom, 16 from the right) when the window is narrower than the 64 px
// indicator, that gap and 8 more; never closer than 70 to the bottom.
MetronomeOverlayPosition metronomeOverlayPosition(const std::optional<QSizeF> &dockedPlayer, double windowWidth);
