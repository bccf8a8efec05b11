#pragma once

#include "common/async/owned_task.h"
#include "common/async/task.h"

#include <QString>
#include <exception>

class MessageBarHost;

namespace detail {
// Logs the flow's failure in one line and replaces the message bar with the failure text the
// action runner gives for the flow's prefix.
void reportFlowFailure(std::exception_ptr error, MessageBarHost &messages, const QString &prefix);

template<typename T>
OwnedTask<> flowToItsEnd(LifeToken /* the flows, its owner */, OwnedTask<T> flow, MessageBarHost *messages, QString prefix)
{
    std::exception_ptr error;
    try {
        co_await flow;
    } catch (...) {
        error = std::current_exception();
    }
    if (error)
        reportFlowFailure(error, *messages, prefix);
}
} // namespace detail

// Lets a flow of the Rodo Dad flows object whose life is `flows` run to its end without an
// awaiting caller; it ends with that object. An error it lets out is reported for its prefix.
template<typename T>
void runGuarded(OwnedTask<T> flow, LifeToken flows, MessageBarHost &messages, QString prefix)
{
    fireAndForget(detail::flowToItsEnd(std::move(flows), std::move(flow), &messages, std::move(prefix)), QStringLiteral("Rodo Dad flow"));
}

// Awaits a task for its completion only, dropping its value.
template<typename T>
Task<> completionOf(Task<T> task)
{
    co_await task;
}
