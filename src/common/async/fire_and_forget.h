#pragma once

#include "common/async/task.h"

#include <QString>
#include <exception>
#include <functional>

// The one process-wide hook that receives exceptions of tasks nobody awaits.
using UnhandledErrorHook = std::function<void(const QString &context, std::exception_ptr error)>;

// Replaces the hook and returns the previous one; the default logs the error and carries on.
UnhandledErrorHook setUnhandledErrorHook(UnhandledErrorHook hook);

// Hands an exception to the hook.
void reportUnhandledError(const QString &context, std::exception_ptr error);

// onError itself, or, when there is none, a callback that hands the error to the hook.
std::function<void(std::exception_ptr)> errorCallbackOrHook(std::function<void(std::exception_ptr)> onError, const QString &context);

namespace detail {
template<typename T>
Task<> guardTask(Task<T> task, QString context)
{
    try {
        co_await task;
    } catch (...) {
        reportUnhandledError(context, std::current_exception());
    }
}
} // namespace detail

// Lets a task run to its end without an awaiting caller; its exception goes to the hook.
template<typename T>
void fireAndForget(Task<T> task, const QString &context = QString())
{
    detail::guardTask(std::move(task), context);
}
