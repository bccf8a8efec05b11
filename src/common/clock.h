#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QtGlobal>
#include <chrono>
#include <functional>
#include <memory>

// A scheduled callback; destroying or cancelling the handle stops it.
class TimerHandle {
public:
    TimerHandle() = default;
    explicit TimerHandle(std::function<void()> cancel);
    TimerHandle(TimerHandle &&other) noexcept;
    TimerHandle &operator=(TimerHandle &&other) noexcept;
    TimerHandle(const TimerHandle &) = delete;
    TimerHandle &operator=(const TimerHandle &) = delete;
    ~TimerHandle();

    void cancel();
    bool isScheduled() const { return static_cast<bool>(m_cancel); }

private:
    std::function<void()> m_cancel;
};

// Every clock read and every timer of the application goes through this, so tests
// can run on virtual time.
class Clock {
public:
    virtual ~Clock() = default;

    // Wall time in UTC milliseconds since the epoch.
    virtual qint64 nowUtcMillis() const = 0;

    // Microseconds on a clock that only moves forward (never with the wall clock), from an
    // arbitrary origin: for measuring durations, tempos and animations.
    virtual qint64 monotonicMicros() const = 0;

    // Runs the callback once after the delay.
    virtual TimerHandle singleShot(std::chrono::milliseconds delay, std::function<void()> callback) = 0;

    // Runs the callback every interval until cancelled.
    virtual TimerHandle periodic(std::chrono::milliseconds interval, std::function<void()> callback) = 0;

    // Wall time in whole UTC seconds (truncated).
    qint64 nowUtcSeconds() const;

    // The current local date-time.
    QDateTime nowLocal() const;
};

// Seconds since the epoch as a UTC time: how the library stores every time.
QDateTime timeFromSeconds(qint64 seconds);

// The real clock: system time and Qt timers on the calling thread's event loop.
class SystemClock final : public Clock {
public:
    SystemClock();

    qint64 nowUtcMillis() const override;
    qint64 monotonicMicros() const override;
    TimerHandle singleShot(std::chrono::milliseconds delay, std::function<void()> callback) override;
    TimerHandle periodic(std::chrono::milliseconds interval, std::function<void()> callback) override;

private:
    QElapsedTimer m_monotonic;
};
