#pragma once

#include "common/async/single_flight.h"
#include "common/async/task.h"

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

// The first call runs the work; callers meanwhile share that run, and every later call in the
// object's life gets its outcome again, a failure included: it is never retried.
template<typename T = void>
class RunOnce {
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

public:
    Task<T> run(std::function<Task<T>()> work)
    {
        if (!m_outcome) {
            try {
                // Named first: g++ 12 destroys temporaries of a co_await expression twice.
                Task<T> flight = m_flight.run(std::move(work));
                if constexpr (std::is_void_v<T>) {
                    co_await flight;
                    m_outcome.emplace(std::in_place_index<0>);
                } else {
                    T value = co_await flight;
                    m_outcome.emplace(std::in_place_index<0>, std::move(value));
                }
            } catch (...) {
                m_outcome.emplace(std::in_place_index<1>, std::current_exception());
            }
        }
        if (m_outcome->index() == 1)
            std::rethrow_exception(std::get<1>(*m_outcome));
        // A copy for each caller: QCoro's co_return moves from a non-const lvalue.
        if constexpr (!std::is_void_v<T>)
            co_return T(std::get<0>(*m_outcome));
    }

    // Waits for the run in flight, if there is one, whatever its outcome; starts none.
    Task<> settle()
    {
        if (!m_flight.isRunning())
            co_return;
        try {
            Task<T> joined = run({});
            co_await joined;
        } catch (...) {
        }
    }

private:
    SingleFlight<T> m_flight;
    std::optional<std::variant<Value, std::exception_ptr>> m_outcome;
};
