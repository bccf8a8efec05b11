#pragma once

#include "common/clock.h"

#include <memory>
#include <vector>

// A clock on virtual time: timers fire only when the test advances time, in due order, and
// timers due at the same time in the order they were scheduled.
// The monotonic reading moves only with advance(); setNow() jumps the wall clock alone.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(qint64 startUtcMillis = 1'700'000'000'000);

    qint64 nowUtcMillis() const override { return m_now; }
    qint64 monotonicMicros() const override { return m_monotonicMicros; }
    TimerHandle singleShot(std::chrono::milliseconds delay, std::function<void()> callback) override;
    TimerHandle periodic(std::chrono::milliseconds interval, std::function<void()> callback) override;

    // Moves time forward, firing every timer that falls due on the way at its own time.
    void advance(std::chrono::milliseconds by);
    void setNow(qint64 utcMillis) { m_now = utcMillis; }
    std::size_t pendingTimers() const;

private:
    struct Timer {
        quint64 sequence = 0;
        qint64 due = 0;
        qint64 interval = 0; // 0 for a single shot
        std::function<void()> callback;
        bool cancelled = false;
    };
    using TimerPtr = std::shared_ptr<Timer>;

    TimerHandle schedule(qint64 delay, qint64 interval, std::function<void()> callback);
    void push(TimerPtr timer);
    // The earliest timer still scheduled, cancelled ones dropped on the way; null when none.
    const TimerPtr *next();
    void dropCancelled();

    qint64 m_now;
    qint64 m_monotonicMicros = 0;
    quint64 m_nextSequence = 0;
    // A min-heap on (due, sequence) holding each scheduled timer once; a cancelled timer
    // stays until it reaches the top or the heap is compacted.
    std::vector<TimerPtr> m_heap;
    std::size_t m_compactAt = 64;
};
