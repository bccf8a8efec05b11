#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <coroutine>

// co_await NextEvent(): resumes the awaiting coroutine from the event loop, after the events
// already queued, so a long run of work can let input and painting through between its slices.
class NextEvent {
public:
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}
};
