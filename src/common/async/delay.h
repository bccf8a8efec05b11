#pragma once

#include "common/clock.h"

#include <chrono>
#include <coroutine>
#include <memory>

// co_await Delay(clock, 300ms): resumes the awaiting coroutine once the delay has passed on the
// clock. Copies share the one timer, as the coroutine machinery may copy an awaiter.
class Delay {
public:
    Delay(Clock &clock, std::chrono::milliseconds delay) : m_clock(&clock), m_delay(delay) {}

    bool await_ready() const noexcept { return m_delay.count() <= 0; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        *m_timer = m_clock->singleShot(m_delay, [handle] { handle.resume(); });
    }
    void await_resume() const noexcept {}

private:
    Clock *m_clock;
    std::chrono::milliseconds m_delay;
    std::shared_ptr<TimerHandle> m_timer = std::make_shared<TimerHandle>();
};
