#pragma once

#include <QtGlobal>
#include <deque>
#include <optional>

class Clock;

// A tempo from tapped beats: the mean of the last 8 gaps between taps, in beats per minute. A gap
// longer than 2 s (or not positive) starts a new run, whose first tap gives no tempo. Taps are
// timed on the monotonic clock, so a step of the wall clock cannot make a tempo up.
class TapTempo {
public:
    static constexpr qint64 kLongestGapMicros = 2'000'000;
    static constexpr std::size_t kMaxIntervals = 8;

    explicit TapTempo(const Clock &clock) : m_clock(clock) {}

    // Records a tap now and answers the tempo after it.
    std::optional<double> tap();
    std::optional<double> bpm() const;
    void reset();

private:
    const Clock &m_clock;
    std::deque<qint64> m_intervals;
    std::optional<qint64> m_lastTap;
};
