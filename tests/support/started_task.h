#pragma once

#include "common/async/task.h"
#include "support/wait_until.h"

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

// A task started now and left running, so the test can move virtual time or play a browser
// while it waits; its value or error is kept for the test to read.
template<typename T>
class StartedTask {
public:
    explicit StartedTask(Task<T> task) : m_state(std::make_shared<State>()) { m_runner.emplace(run(std::move(task), m_state)); }

    bool done() const { return m_state->done; }
    // Waits (real time, capped) for the task to end; whether it did.
    bool finish() const
    {
        const auto state = m_state;
        return processEventsUntil([state] { return state->done; });
    }
    const std::exception_ptr &error() const { return m_state->error; }
    // The failure of type E, or none when the task did not fail with one.
    template<typename E>
    std::optional<E> failure() const
    {
        if (!m_state->error)
            return std::nullopt;
        try {
            std::rethrow_exception(m_state->error);
        } catch (const E &error) {
            return error;
        } catch (...) {
            return std::nullopt;
        }
    }
    const auto &value() const { return m_state->value; }

private:
    struct State {
        bool done = false;
        std::exception_ptr error;
        std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    };

    static Task<> run(Task<T> task, std::shared_ptr<State> state)
    {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await task;
                state->value = true;
            } else {
                state->value.emplace(co_await task);
            }
        } catch (...) {
            state->error = std::current_exception();
        }
        state->done = true;
    }

    std::shared_ptr<State> m_state;
    std::optional<Task<>> m_runner;
};
