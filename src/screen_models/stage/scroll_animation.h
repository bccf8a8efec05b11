#pragma once

#include <chrono>

// A scroll position moving from one offset to another over a duration on an ease-out curve
// (fast at first, settling gently): the stage's page turn.
class ScrollAnimation {
public:
    static constexpr std::chrono::milliseconds kPageTurnDuration{220};

    ScrollAnimation(double from, double to, std::chrono::microseconds duration = kPageTurnDuration)
        : m_from(from), m_to(to), m_duration(duration)
    {
    }

    double target() const { return m_to; }
    // The offset at a time since the start: `from` at 0, `to` from the duration on.
    double offsetAt(std::chrono::microseconds elapsed) const;
    bool finishedAt(std::chrono::microseconds elapsed) const { return elapsed >= m_duration; }

private:
    double m_from;
    double m_to;
    std::chrono::microseconds m_duration;
};
