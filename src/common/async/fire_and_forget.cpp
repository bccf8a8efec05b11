/*
 * Keeps the last-resort handler for exceptions that no caller awaits. One slot holds it, and
 * setting an empty hook puts the logger back there. When a hook itself throws, the original error
 * is logged instead.
 */
#include "common/async/fire_and_forget.h"

#include "common/errors.h"
#include "common/log.h"

namespace {

void logUnhandled(const QString &context, std::exception_ptr error)
{
    const QString where = context.isEmpty() ? QStringLiteral("background task") : context;
    logDebugAndStderr(where + QStringLiteral(" failed: ") + describeException(error));
}

UnhandledErrorHook &hook()
{
    static UnhandledErrorHook current = logUnhandled;
    return current;
}

} // namespace

UnhandledErrorHook setUnhandledErrorHook(UnhandledErrorHook next)
{
    UnhandledErrorHook previous = std::move(hook());
    hook() = next ? std::move(next) : UnhandledErrorHook(logUnhandled);
    return previous;
}

std::function<void(std::exception_ptr)> errorCallbackOrHook(std::function<void(std::exception_ptr)> onError, const QString &context)
{
    if (onError)
        return onError;
    // The context is captured by value, since the callback may run after the caller's string is
    // gone.
    return [context](std::exception_ptr error) { reportUnhandledError(context, error); };
}

void reportUnhandledError(const QString &context, std::exception_ptr error)
{
    try {
        hook()(context, error);
    } catch (...) {
        // The hook is the last resort; a failing hook must not end the process.
        logUnhandled(context, error);
    }
}
