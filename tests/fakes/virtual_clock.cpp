/*
 * Runs timers on time that moves only when a test asks. Scheduling puts a shared timer into a heap
 * ordered by due time and then by sequence, and hands back a handle that can mark it cancelled.
 * Advancing pops the timers due up to the target one by one, brings the clock to each timer's
 * moment and runs its callback there, so a callback may itself schedule or cancel timers.
 */
#include "fakes/virtual_clock.h"

#include <algorithm>

namespace {

// The heap's order: std::push_heap keeps the greatest on top, so "greater" means later.
template<typename TimerPtr>
bool firesLater(const TimerPtr &a, const TimerPtr &b)
{
    return a->due != b->due ? a->due > b->due : a->sequence > b->sequence;
}

} // namespace

VirtualClock::VirtualClock(qint64 startUtcMillis) : m_now(startUtcMillis) {}

TimerHandle VirtualClock::singleShot(std::chrono::milliseconds delay, std::function<void()> callback)
{
    return schedule(delay.count(), 0, std::move(callback));
}

TimerHandle VirtualClock::periodic(std::chrono::milliseconds interval, std::function<void()> callback)
{
    // A repeat of at least 1 ms keeps a zero interval from reading as a single shot, which is what
    // interval 0 means.
    return schedule(interval.count(), std::max<qint64>(1, interval.count()), std::move(callback));
}

TimerHandle VirtualClock::schedule(qint64 delay, qint64 interval, std::function<void()> callback)
{
    auto timer = std::make_shared<Timer>();
    timer->due = m_now + std::max<qint64>(0, delay);
    timer->interval = interval;
    timer->callback = std::move(callback);
    std::weak_ptr<Timer> weak = timer;
    push(std::move(timer));
    // Timers cancelled far ahead of their time would otherwise pile up between advances.
    if (m_heap.size() >= m_compactAt) {
        dropCancelled();
        // With 40 live timers left, the next sweep waits for 80 entries, so sweeping stays cheap
        // per timer scheduled.
        m_compactAt = std::max<std::size_t>(64, 2 * m_heap.size());
    }
    // The weak pointer leaves ownership to the heap: cancelling after a single shot has fired
    // finds nothing to mark.
    return TimerHandle([weak = std::move(weak)] {
        if (auto t = weak.lock())
            t->cancelled = true;
    });
}

void VirtualClock::push(TimerPtr timer)
{
    timer->sequence = m_nextSequence++;
    m_heap.push_back(std::move(timer));
    std::push_heap(m_heap.begin(), m_heap.end(), firesLater<TimerPtr>);
}

const VirtualClock::TimerPtr *VirtualClock::next()
{
    while (!m_heap.empty() && m_heap.front()->cancelled) {
        std::pop_heap(m_heap.begin(), m_heap.end(), firesLater<TimerPtr>);
        m_heap.pop_back();
    }
    return m_heap.empty() ? nullptr : &m_heap.front();
}

void VirtualClock::dropCancelled()
{
    std::erase_if(m_heap, [](const TimerPtr &t) { return t->cancelled; });
    std::make_heap(m_heap.begin(), m_heap.end(), firesLater<TimerPtr>);
}

void VirtualClock::advance(std::chrono::milliseconds by)
{
    const qint64 target = m_now + by.count();
    while (const TimerPtr *top = next()) {
        if ((*top)->due > target)
            break;
        std::pop_heap(m_heap.begin(), m_heap.end(), firesLater<TimerPtr>);
        const TimerPtr timer = std::move(m_heap.back());
        m_heap.pop_back();
        m_monotonicMicros += std::max<qint64>(0, timer->due - m_now) * 1000;
        m_now = timer->due;
        if (timer->interval > 0) {
            timer->due += timer->interval;
            // Queued again before the callback runs, so the callback can cancel the repeat. With a
            // 40 ms interval, advancing 100 ms fires at 40 and 80 and leaves 120 queued.
            push(timer);
        } else {
            timer->cancelled = true;
        }
        // Held here, the timer outlives a callback that cancels it.
        timer->callback();
    }
    m_monotonicMicros += std::max<qint64>(0, target - m_now) * 1000;
    m_now = target;
}

std::size_t VirtualClock::pendingTimers() const
{
    return std::count_if(m_heap.begin(), m_heap.end(), [](const TimerPtr &t) { return !t->cancelled; });
}
