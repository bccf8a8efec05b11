#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

// A result completed from outside and awaited by one task: the first value counts, later ones
// are dropped; the awaiting task resumes from the event loop, never inside the call that
// completed it. Copies share the one result. Bind it to a named local before awaiting it.
template<typename T>
class Completion {
public:
    void complete(T value) const
    {
        if (m_state->value)
            return;
        m_state->value = std::move(value);
        if (std::coroutine_handle<> waiter = std::exchange(m_state->waiter, {}))
            QMetaObject::invokeMethod(QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }
    bool isComplete() const { return m_state->value.has_value(); }

    bool await_ready() const { return m_state->value.has_value(); }
    void await_suspend(std::coroutine_handle<> waiter) const { m_state->waiter = waiter; }
    T await_resume() const { return *m_state->value; }

private:
    struct State {
        std::optional<T> value;
        std::coroutine_handle<> waiter;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
