#pragma once

#include "common/async/task.h"

#include <coroutine>
#include <memory>
#include <utility>
#include <vector>

// A one-shot signal: any number of callers await it, and complete() releases them all, once.
// Copies share the signal; an awaiter keeps it alive.
class OneShotSignal {
public:
    bool isComplete() const { return m_state->complete; }

    // Later calls do nothing.
    void complete()
    {
        if (m_state->complete)
            return;
        m_state->complete = true;
        for (auto handle : std::exchange(m_state->waiters, {}))
            handle.resume();
    }

    // Finishes at once when already complete.
    Task<> wait() const
    {
        Awaiter awaiter{m_state};
        co_await awaiter;
    }

    // A signal that is complete from the start.
    static OneShotSignal completed()
    {
        OneShotSignal done;
        done.complete();
        return done;
    }

private:
    struct State {
        bool complete = false;
        std::vector<std::coroutine_handle<>> waiters;
    };

    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->complete; }
        void await_suspend(std::coroutine_handle<> handle) { state->waiters.push_back(handle); }
        void await_resume() const noexcept {}
    };

    std::shared_ptr<State> m_state = std::make_shared<State>();
};
