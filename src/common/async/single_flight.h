/*
 * Collapses overlapping calls into one run. The first run() puts a flight in the shared slot and
 * hands the work to drive(), which stores the outcome, empties the slot and resumes the waiters;
 * callers meanwhile find that flight and wait on it. Each caller holds the flight itself, so the
 * outcome stays readable after the slot is emptied.
 */
#pragma once

#include "common/async/task.h"

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

// Many callers, one run, one shared result: a call while a run is in flight awaits
// that run; a call after it finished starts a new one.
template<typename T>
class SingleFlight {
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    struct Flight {
        // Read by index, as for void the first two alternatives are the same type: 0 is pending, 1
        // done, 2 failed.
        std::variant<std::monostate, Value, std::exception_ptr> result;
        bool finished = false;
        std::vector<std::coroutine_handle<>> waiters;
    };

    struct Awaiter {
        std::shared_ptr<Flight> flight;
        bool await_ready() const noexcept { return flight->finished; }
        void await_suspend(std::coroutine_handle<> handle) { flight->waiters.push_back(handle); }
        void await_resume() const {}
    };

public:
    bool isRunning() const { return *m_current != nullptr; }

    Task<T> run(std::function<Task<T>()> work)
    {
        std::shared_ptr<Flight> flight = *m_current;
        if (!flight) {
            flight = std::make_shared<Flight>();
            *m_current = flight;
            drive(work(), flight, std::weak_ptr(m_current));
        }
        Awaiter awaiter{flight};
        co_await awaiter;
        if (flight->result.index() == 2)
            std::rethrow_exception(std::get<2>(flight->result));
        // A copy for each caller: QCoro's co_return moves from a non-const lvalue.
        if constexpr (!std::is_void_v<T>)
            co_return std::get<1>(std::as_const(flight->result));
    }

private:
    using Slot = std::shared_ptr<Flight>;

    // The slot is held weakly: when the SingleFlight goes mid-run, lock() gives null and the
    // waiters still get their outcome.
    static Task<> drive(Task<T> task, std::shared_ptr<Flight> flight, std::weak_ptr<Slot> slot)
    {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await task;
                flight->result.template emplace<1>();
            } else {
                flight->result.template emplace<1>(co_await task);
            }
        } catch (...) {
            flight->result.template emplace<2>(std::current_exception());
        }
        flight->finished = true;
        // Emptied before the waiters resume, so one that calls run() again starts a new flight
        // instead of joining the finished one.
        if (auto current = slot.lock(); current && *current == flight)
            current->reset();
        for (auto handle : std::exchange(flight->waiters, {}))
            handle.resume();
    }

    std::shared_ptr<Slot> m_current = std::make_shared<Slot>();
};
