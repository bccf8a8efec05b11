/*
 * Maps values to thumb centres and pointer positions back to stepped values, both over the width
 * between the insets.
 */
#include "screen_models/settings/setting_slider_track.h"

#include <algorithm>
#include <cmath>

int SettingSliderTrack::clamped(int value) const
{
    return std::clamp(value, min, max);
}

double SettingSliderTrack::xOf(int value, double width) const
{
    const double span = std::max(0.0, width - 2 * insetPx);
    // An empty range puts the thumb at the left inset instead of dividing by zero.
    const double fraction = max > min ? double(clamped(value) - min) / (max - min) : 0;
    return insetPx + fraction * span;
}

int SettingSliderTrack::valueAt(double x, double width) const
{
    const double span = width - 2 * insetPx;
    const double fraction = span > 0 ? std::clamp((x - insetPx) / span, 0.0, 1.0) : 0;
    const double steps = std::max(1, divisions);
    // For 16..40 in 12 divisions, a fraction of 0.1875 is 2.25 steps, rounds to 2 and gives 20.
    const double stepped = std::round(fraction * steps) / steps;
    return clamped(static_cast<int>(std::lround(min + stepped * (max - min))));
}
