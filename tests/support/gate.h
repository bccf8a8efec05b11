#pragma once

#include <coroutine>
#include <memory>
#include <utility>

// A task that completes when the test says so. Awaiters may be copied by the
// coroutine machinery, so the state is shared.
struct Gate {
    struct State {
        std::coroutine_handle<> waiter;
        bool open = false;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
    bool await_ready() const noexcept { return state->open; }
    void await_suspend(std::coroutine_handle<> h) const { state->waiter = h; }
    void await_resume() const {}
    void release() const
    {
        state->open = true;
        if (auto h = std::exchange(state->waiter, {}))
            h.resume();
    }
};
