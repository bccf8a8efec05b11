#include "fakes/virtual_clock.h"

#include <algorithm>

VirtualClock::VirtualClock(qint64 startUtcMillis) : m_now(startUtcMillis) {}

TimerHandle VirtualClock::singleShot(std::chrono::milliseconds delay, std::function<void()> callback)
{
    return schedule(delay.count(), 0, std::move(callback));
}

TimerHandle VirtualClock::periodic(std::chrono::milliseconds interval, std::function<void()> callback)
{
    return schedule(interval.count(), std::max<qint64>(1, interval.count()), std::move(callback));
}

TimerHandle VirtualClock::schedule(qint64 delay, qint64 interval, std::function<void()> callback)
{
    auto timer = std::make_shared<Timer>();
    timer->sequence = m_nextSequence++;
    timer->due = m_now + std::max<qint64>(0, delay);
    timer->interval = interval;
    timer->callback = std::move(callback);
    m_timers.push_back(timer);
    return TimerHandle([weak = std::weak_ptr(timer)] {
        if (auto t = weak.lock())
            t->cancelled = true;
    });
}

void VirtualClock::advance(std::chrono::milliseconds by)
{
    const qint64 target = m_now + by.count();
    while (true) {
        std::erase_if(m_timers, [](const auto &t) { return t->cancelled; });
        auto next = std::min_element(m_timers.begin(), m_timers.end(), [](const auto &a, const auto &b) {
            return a->due != b->due ? a->due < b->due : a->sequence < b->sequence;
        });
        if (next == m_timers.end() || (*next)->due > target)
            break;
        std::shared_ptr<Timer> timer = *next;
        m_monotonicMicros += std::max<qint64>(0, timer->due - m_now) * 1000;
        m_now = timer->due;
        if (timer->interval > 0) {
            timer->due += timer->interval;
            timer->sequence = m_nextSequence++;
        } else {
            timer->cancelled = true;
        }
        auto callback = timer->callback; // the callback may cancel its own timer
        callback();
    }
    m_monotonicMicros += std::max<qint64>(0, target - m_now) * 1000;
    m_now = target;
}

std::size_t VirtualClock::pendingTimers() const
{
    return std::count_if(m_timers.begin(), m_timers.end(), [](const auto &t) { return !t->cancelled; });
}
