#pragma once

#include "common/async/task.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <optional>
#include <qcoro/qcorofuture.h>
#include <type_traits>

namespace detail {

// What a worker hands back: a copied value or the exception it threw.
template<typename R>
struct WorkerOutcome {
    std::optional<R> value;
    std::exception_ptr error;
};

template<>
struct WorkerOutcome<void> {
    std::exception_ptr error;
};

// Counts a run from its start until its awaiting coroutine has taken the outcome.
class WorkerRunCount {
public:
    WorkerRunCount();
    ~WorkerRunCount();
    WorkerRunCount(const WorkerRunCount &) = delete;
    WorkerRunCount &operator=(const WorkerRunCount &) = delete;
};

} // namespace detail

// The runOnWorker calls whose awaiting coroutine has not yet resumed: a program lets them settle
// before it ends, so that no coroutine frame is left waiting.
int workerRunsInFlight();

// Runs fn on a worker thread of the pool and resumes the awaiting coroutine on its own
// thread with a copy of the result; an exception thrown by fn is rethrown there.
template<typename F, typename R = std::invoke_result_t<F>>
Task<R> runOnWorker(F fn, QThreadPool *pool = QThreadPool::globalInstance())
{
    const detail::WorkerRunCount counted;
    auto future = QtConcurrent::run(pool, [fn = std::move(fn)]() mutable {
        detail::WorkerOutcome<R> outcome;
        try {
            if constexpr (std::is_void_v<R>)
                fn();
            else
                outcome.value.emplace(fn());
        } catch (...) {
            outcome.error = std::current_exception();
        }
        return outcome;
    });
    detail::WorkerOutcome<R> outcome = co_await future;
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    if constexpr (!std::is_void_v<R>)
        co_return std::move(*outcome.value);
}
