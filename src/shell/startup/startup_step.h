#pragma once

#include "common/async/task.h"
#include "shell/startup/startup_failure.h"

#include <QString>
#include <functional>

// Runs one named start-up step; any error becomes a StartupFailure naming the step.
template<typename T>
Task<T> startupStep(QString label, std::function<Task<T>()> action)
{
    try {
        co_return co_await action();
    } catch (const StartupFailure &) {
        throw;
    } catch (...) {
        throw StartupFailure::from(kUnknownDatabasePath, std::current_exception(), QString(), label);
    }
}
