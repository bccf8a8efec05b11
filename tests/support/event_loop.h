#pragma once

#include "common/async/task.h"
#include "support/watched_step.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <exception>
#include <optional>
#include <source_location>
#include <type_traits>

namespace detail {
template<typename T>
Task<> captureOutcome(Task<T> task, std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> *value,
                      std::exception_ptr *error, bool *done, QEventLoop *loop)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            *value = true;
        } else {
            value->emplace(co_await task);
        }
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
    loop->quit();
}
} // namespace detail

// Runs the event loop until the task finishes; returns its result or rethrows its error.
// (QCoro::waitFor never returns when the task throws.)
template<typename T>
T awaitTask(Task<T> task, const std::source_location &where = std::source_location::current())
{
    const WatchedStep step("awaiting the task at " + placeInTests(where), kStepNeverStalls);
    QEventLoop loop;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    std::exception_ptr error;
    bool done = false;
    auto runner = detail::captureOutcome<T>(std::move(task), &value, &error, &done, &loop);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*value);
}

// Delivers the events that are already posted, such as worker results.
inline void processPendingEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
