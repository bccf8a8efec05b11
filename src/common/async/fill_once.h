#pragma once

#include "common/async/task.h"

#include <coroutine>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>

// A result that the first of several racing events fills with a value or a failure; later fills
// change nothing. Copies share the one result, so callbacks can hold it after its owner is gone.
template<typename T>
class FillOnce {
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    struct State {
        std::variant<std::monostate, Value, std::exception_ptr> result;
        std::coroutine_handle<> waiter;
    };

    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->result.index() != 0; }
        void await_suspend(std::coroutine_handle<> handle) { state->waiter = handle; }
        void await_resume() const {}
    };

public:
    bool isFilled() const { return m_state->result.index() != 0; }

    // Whether this fill was the first.
    template<typename... Args>
    bool fill(Args &&...value)
    {
        if (isFilled())
            return false;
        m_state->result.template emplace<1>(std::forward<Args>(value)...);
        wake();
        return true;
    }
    bool fail(std::exception_ptr error)
    {
        if (isFilled())
            return false;
        m_state->result.template emplace<2>(std::move(error));
        wake();
        return true;
    }

    // Resumes once filled; gives the value or rethrows the failure. One waiter at a time.
    Task<T> wait() const
    {
        Awaiter awaiter{m_state};
        co_await awaiter;
        if (m_state->result.index() == 2)
            std::rethrow_exception(std::get<2>(m_state->result));
        if constexpr (!std::is_void_v<T>)
            co_return std::get<1>(std::as_const(m_state->result));
    }

private:
    void wake()
    {
        if (auto handle = std::exchange(m_state->waiter, {}))
            handle.resume();
    }

    std::shared_ptr<State> m_state = std::make_shared<State>();
};
