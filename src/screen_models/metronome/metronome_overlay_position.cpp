/*
 * Places the indicator in the bottom right corner, beside a docked player if the width allows and
 * above it if not. A player of 300 x 80 needs 64 + 312 + 8 = 384 px; a 380 px window puts the
 * indicator 16 from the right and 92 from the bottom.
 */
#include "screen_models/metronome/metronome_overlay_position.h"

#include <algorithm>

namespace {
constexpr double kEdgePx = 16;
constexpr double kPlayerGapPx = 12;
constexpr double kIndicatorPx = 64;
constexpr double kSpareWidthPx = 8;
constexpr double kLowestBottomPx = 70;
} // namespace

MetronomeOverlayPosition metronomeOverlayPosition(const std::optional<QSizeF> &dockedPlayer, double windowWidth)
{
    double right = kEdgePx;
    double bottom = kEdgePx;
    if (dockedPlayer) {
        right = dockedPlayer->width() + kPlayerGapPx;
        if (windowWidth < kIndicatorPx + right + kSpareWidthPx) {
            bottom = dockedPlayer->height() + kPlayerGapPx;
            right = kEdgePx;
        }
    }
    return {right, std::max(bottom, kLowestBottomPx)};
}
