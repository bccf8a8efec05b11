/*
 * Converts elapsed time to a beat position and a time signature to beats per bar, with a fixed
 * fallback for unusable input. At 120 bpm a beat lasts 500,000 µs, so 1.25 s is beat 2.5 with
 * phase 0.5.
 */
#include "screen_models/metronome/beat_clock.h"

#include "common/text.h"

#include <cmath>
#include <limits>

BeatPosition beatPositionAt(std::chrono::microseconds elapsed, double bpm)
{
    if (!std::isfinite(bpm) || bpm <= 0)
        return {};
    const double beatMicros = 60.0 / bpm * 1'000'000.0;
    const double beats = static_cast<double>(elapsed.count()) / beatMicros;
    return {beats - std::floor(beats), beats};
}

int beatsPerBarFromTimeSignature(QStringView timeSignature)
{
    const qsizetype slash = timeSignature.indexOf(QLatin1Char('/'));
    const std::optional<qint64> beats = parseIntText(trimTextView(timeSignature.left(slash < 0 ? timeSignature.size() : slash)));
    // The parsed number is 64 bits wide; one outside int's range falls back to 4 rather than being
    // cut down by the cast.
    const bool fits = beats && *beats >= std::numeric_limits<int>::min() && *beats <= std::numeric_limits<int>::max();
    return fits ? static_cast<int>(*beats) : 4;
}
