/*
 * Turns a beat position into one frame's flash, glow and swing, keeping no state between calls.
 */
#include "screen_models/metronome/metronome_tick.h"

#include <cmath>
#include <numbers>

namespace {
constexpr double kFlashShare = 0.08;
constexpr double kGlowShare = 0.25;
} // namespace

MetronomeBeatFrame metronomeFrameAt(double beats, double phase, bool running, bool flashEnabled)
{
    MetronomeBeatFrame frame;
    frame.flash = running && flashEnabled && phase < kFlashShare;
    frame.glow = running && flashEnabled && phase < kGlowShare ? 1 - phase / kGlowShare : 0;
    // The branches meet at 1 on beat 1; beat 2 gives -1 and beat 3 gives 1 again.
    frame.swing = beats <= 1 ? std::sin(beats * std::numbers::pi / 2) : std::cos((beats - 1) * std::numbers::pi);
    return frame;
}
