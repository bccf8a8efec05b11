#pragma once

#include "common/clock.h"

#include <chrono>
#include <functional>

// Runs the save once changes have been quiet for the period: each change restarts the wait, so a
// burst of edits gives one save. A pending save can be run at once (the page closing).
class SaveDebounce {
public:
    SaveDebounce(Clock &clock, std::chrono::milliseconds quietPeriod, std::function<void()> save)
        : m_clock(clock), m_quietPeriod(quietPeriod), m_save(std::move(save))
    {
    }

    void schedule()
    {
        m_pending = true;
        m_timer = m_clock.singleShot(m_quietPeriod, [this] { run(); });
    }
    bool isPending() const { return m_pending; }
    // Runs a pending save now; nothing when none is pending.
    void flush()
    {
        if (!m_pending)
            return;
        m_timer.cancel();
        run();
    }

private:
    Clock &m_clock;
    std::chrono::milliseconds m_quietPeriod;
    std::function<void()> m_save;
    void run()
    {
        m_pending = false;
        m_save();
    }

    TimerHandle m_timer;
    bool m_pending = false;
};
