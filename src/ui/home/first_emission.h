#pragma once

#include "common/async/task.h"
#include "repository/watched.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <coroutine>
#include <memory>
#include <optional>

namespace detail {
template<typename T>
struct FirstEmissionState {
    std::optional<T> value;
    std::coroutine_handle<> waiter;
};

template<typename T>
struct FirstEmissionAwaiter {
    std::shared_ptr<FirstEmissionState<T>> state;
    bool await_ready() const noexcept { return state->value.has_value(); }
    void await_suspend(std::coroutine_handle<> handle) { state->waiter = handle; }
    void await_resume() const noexcept {}
};
} // namespace detail

// The first value a watched value delivers. The waiter resumes on a later turn of the event
// loop, never inside the delivery, so the subscription can end safely.
template<typename T>
Task<T> firstEmission(WatchedPtr<T> watched)
{
    auto state = std::make_shared<detail::FirstEmissionState<T>>();
    Subscription subscription = watched->subscribe([state](const T &value) {
        if (state->value)
            return;
        state->value = value;
        if (auto waiter = std::exchange(state->waiter, {}))
            QMetaObject::invokeMethod(QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    });
    if (!state->value) {
        detail::FirstEmissionAwaiter<T> awaiter{state};
        co_await awaiter;
    }
    co_return *state->value;
}
