#pragma once

#include "support/event_loop.h"

#include <QString>
#include <gtest/gtest.h>

// The message of the error of type E that the task fails with; a test failure when it succeeds.
template<typename E, typename T>
QString failureOf(Task<T> task)
{
    try {
        awaitTask(std::move(task));
    } catch (const E &error) {
        return QString::fromUtf8(error.what());
    }
    ADD_FAILURE() << "no failure";
    return {};
}
