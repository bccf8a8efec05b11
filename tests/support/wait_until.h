#pragma once

#include "support/watched_step.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <functional>
#include <source_location>

// Runs the event loop until the condition holds, for answers that come from other threads (a
// server on the loopback interface); gives up after the cap in real time. Returns whether it holds.
// The default cap leaves room for a machine loaded to several times its cores, where a chain of
// loopback exchanges (a sign-in, then a backup) takes well over ten seconds.
inline bool processEventsUntil(const std::function<bool()> &condition, int capMs = 30'000,
                               const std::source_location &where = std::source_location::current())
{
    const WatchedStep step("waiting until the condition at " + placeInTests(where) + " holds",
                           WatchedStep::cappedAt(std::chrono::milliseconds(capMs)));
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        if (elapsed.elapsed() > capMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}
