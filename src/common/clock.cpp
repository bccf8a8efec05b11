/*
 * Wraps timers in move-only handles over a cancel function, and derives seconds and local time
 * from one millisecond reading. SystemClock makes each timer a parentless QTimer that only the
 * handle's cancel function stops and deletes. Its callbacks need a running event loop on the
 * thread that started them.
 */
#include "common/clock.h"

#include <QTimer>

TimerHandle::TimerHandle(std::function<void()> cancel) : m_cancel(std::move(cancel)) {}

TimerHandle::TimerHandle(TimerHandle &&other) noexcept : m_cancel(std::move(other.m_cancel))
{
    // A moved-from std::function may still hold its target; clearing it leaves one owner of the
    // cancellation.
    other.m_cancel = nullptr;
}

TimerHandle &TimerHandle::operator=(TimerHandle &&other) noexcept
{
    if (this != &other) {
        cancel();
        m_cancel = std::move(other.m_cancel);
        other.m_cancel = nullptr;
    }
    return *this;
}

TimerHandle::~TimerHandle()
{
    cancel();
}

void TimerHandle::cancel()
{
    // The member is emptied before the call, so a nested or repeated cancel does nothing.
    if (auto cancel = std::move(m_cancel)) {
        m_cancel = nullptr;
        cancel();
    }
}

qint64 Clock::nowUtcSeconds() const
{
    // For example, -1 ms gives -1 s, and -1001 ms gives -(2000 / 1000) = -2 s.
    const qint64 millis = nowUtcMillis();
    // Floor, so times before the epoch truncate the same way as after it.
    return millis >= 0 ? millis / 1000 : -((-millis + 999) / 1000);
}

QDateTime Clock::nowLocal() const
{
    return QDateTime::fromMSecsSinceEpoch(nowUtcMillis(), Qt::LocalTime);
}

QDateTime timeFromSeconds(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

SystemClock::SystemClock()
{
    m_monotonic.start();
}

qint64 SystemClock::nowUtcMillis() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

qint64 SystemClock::monotonicMicros() const
{
    return m_monotonic.nsecsElapsed() / 1000;
}

namespace {

// A one-shot that has fired keeps its QTimer, and its handle still reports scheduled, until that
// handle is cancelled or destroyed.
TimerHandle startTimer(std::chrono::milliseconds delay, std::function<void()> callback, bool repeat)
{
    auto *timer = new QTimer();
    timer->setSingleShot(!repeat);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, std::move(callback));
    timer->start(delay);
    // The callback may cancel its own timer, so deletion waits for the event loop.
    return TimerHandle([timer] {
        timer->stop();
        timer->deleteLater();
    });
}

} // namespace

TimerHandle SystemClock::singleShot(std::chrono::milliseconds delay, std::function<void()> callback)
{
    return startTimer(delay, std::move(callback), false);
}

TimerHandle SystemClock::periodic(std::chrono::milliseconds interval, std::function<void()> callback)
{
    return startTimer(interval, std::move(callback), true);
}
