#pragma once

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// One lookup's answer (a value or nothing), awaited by everyone who asks while it runs and read at
// once after. Copies share the one answer; waiters resume inside finish.
template<typename T>
class SharedAnswer {
    struct State {
        bool done = false;
        std::optional<T> value;
        std::vector<std::coroutine_handle<>> waiters;
    };

public:
    void finish(std::optional<T> value) const
    {
        m_state->value = std::move(value);
        m_state->done = true;
        for (std::coroutine_handle<> waiter : std::exchange(m_state->waiters, {}))
            waiter.resume();
    }

    bool operator==(const SharedAnswer &other) const { return m_state == other.m_state; }

    bool await_ready() const noexcept { return m_state->done; }
    void await_suspend(std::coroutine_handle<> handle) const { m_state->waiters.push_back(handle); }
    std::optional<T> await_resume() const { return m_state->value; }

private:
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
