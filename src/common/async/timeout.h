#pragma once

#include "common/async/task.h"
#include "common/clock.h"
#include "common/errors.h"

#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <variant>

namespace detail {

// The shared state of a race between a task and its time limit; the first to finish wins.
template<typename T>
struct TimeLimitRace {
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    std::variant<std::monostate, Value, std::exception_ptr> result;
    bool finished = false;
    std::coroutine_handle<> waiter;
    TimerHandle timer;

    void finish()
    {
        finished = true;
        timer.cancel();
        if (auto handle = std::exchange(waiter, {}))
            handle.resume();
    }
};

template<typename T>
Task<> driveRace(Task<T> task, std::shared_ptr<TimeLimitRace<T>> race)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            if (!race->finished) {
                race->result.template emplace<1>();
                race->finish();
            }
        } else {
            T value = co_await task;
            if (!race->finished) {
                race->result.template emplace<1>(std::move(value));
                race->finish();
            }
        }
    } catch (...) {
        if (!race->finished) {
            race->result.template emplace<2>(std::current_exception());
            race->finish();
        }
    }
}

template<typename T>
struct TimeLimitAwaiter {
    std::shared_ptr<TimeLimitRace<T>> race;
    bool await_ready() const noexcept { return race->finished; }
    void await_suspend(std::coroutine_handle<> handle) { race->waiter = handle; }
    void await_resume() const {}
};

// Starts the limit's timer; when it fires before the task finished, another limit begins if
// waitAgain answers true, else the race ends in a TimeoutError.
template<typename T>
void armTimeLimit(const std::shared_ptr<TimeLimitRace<T>> &race, std::chrono::milliseconds limit, Clock &clock,
                  const QString &operation, const std::function<bool()> &waitAgain)
{
    race->timer = clock.singleShot(limit, [weak = std::weak_ptr(race), limit, &clock, operation, waitAgain] {
        auto state = weak.lock();
        if (!state || state->finished)
            return;
        if (waitAgain && waitAgain()) {
            armTimeLimit(state, limit, clock, operation, waitAgain);
            return;
        }
        state->result.template emplace<2>(std::make_exception_ptr(TimeoutError(operation)));
        state->finish();
    });
}

} // namespace detail

// Awaits the task for at most the limit; past it, fails with TimeoutError and the
// task's late result (or error) is dropped. With waitAgain, each time the limit passes
// and waitAgain answers true, another limit begins instead.
template<typename T>
Task<T> withTimeout(Task<T> task, std::chrono::milliseconds limit, Clock &clock,
                    QString operation = QStringLiteral("operation"), std::function<bool()> waitAgain = {})
{
    auto race = std::make_shared<detail::TimeLimitRace<T>>();
    detail::driveRace(std::move(task), race);
    if (!race->finished)
        detail::armTimeLimit(race, limit, clock, operation, waitAgain);
    detail::TimeLimitAwaiter<T> awaiter{race};
    co_await awaiter;
    if (race->result.index() == 2)
        std::rethrow_exception(std::get<2>(race->result));
    if constexpr (!std::is_void_v<T>)
        co_return std::move(std::get<1>(race->result));
}
