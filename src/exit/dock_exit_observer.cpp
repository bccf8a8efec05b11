/*
 * Runs the teardown at app exit as a fixed sequence: cloud sync and database first, then the
 * players, then the local database. Every step has a time limit and logs its own timeout or
 * failure instead of passing it on, so a stuck or failing step doesn't keep the later ones from
 * running. A flag visible to the rest of the program is raised before the first step.
 */
#include "exit/dock_exit_observer.h"

#include "common/async/timeout.h"
#include "common/clock.h"
#include "common/errors.h"
#include "common/log.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

// Applied per step, not to the whole exit. With two cloud steps, the players and the database, the
// limits add up to 4 x 2000 ms, or 8 seconds.
constexpr std::chrono::milliseconds kStepLimit{2000};
std::atomic<bool> g_appExitInProgress{false};

// Awaits every player's stop together; one player's failure does not cut the others short.
Task<> stopAll(std::vector<DockExitObserver::Player> players)
{
    std::vector<Task<>> stops;
    for (const DockExitObserver::Player &player : players)
        stops.push_back(player.stop());
    std::exception_ptr firstFailure;
    for (Task<> &stop : stops) {
        try {
            co_await stop;
        } catch (...) {
            // Later failures are dropped, and the first is rethrown once every stop has been
            // awaited.
            if (!firstFailure)
                firstFailure = std::current_exception();
        }
    }
    if (firstFailure)
        std::rethrow_exception(firstFailure);
}

} // namespace

bool appExitInProgress()
{
    return g_appExitInProgress.load();
}

DockExitObserver::DockExitObserver(Steps steps, Clock &clock) : m_steps(std::move(steps)), m_clock(clock) {}

void DockExitObserver::logExitLine(const QString &line)
{
    logDebugAndStderr(line);
}

Task<> DockExitObserver::didRequestAppExit()
{
    // Once a teardown has finished, further exit requests return at once.
    if (m_done)
        co_return;
    // Named first: g++ 12 destroys temporaries of a co_await expression twice.
    Task<> flight = m_tearDown.run([this] { return runTearDown(); });
    co_await flight;
}

Task<> DockExitObserver::runTearDown()
{
    // Raised before the first suspension, so code that runs while the steps wait already sees it.
    // It isn't lowered again here.
    g_appExitInProgress = true;
    co_await quiesceFirestore();
    co_await stopDocks();
    co_await closeLocalDatabase();
    m_done = true;
}

qint64 DockExitObserver::elapsedSince(qint64 startMillis) const
{
    // The wall clock may be set back during a step; a start of 1000 and a reading of 900 give 0,
    // not -100.
    return std::max<qint64>(0, m_clock.nowUtcMillis() - startMillis);
}

Task<> DockExitObserver::quiesceFirestore()
{
    // Skipped only if both operations are absent. If just one is, runFirestoreStep counts it as
    // done.
    if (!m_steps.quiesceSync && !m_steps.terminateCloudDatabase) {
        logExitLine(QStringLiteral("exit: firestore not initialised, skipped"));
        co_return;
    }
    const qint64 start = m_clock.nowUtcMillis();
    const bool stopped = co_await runFirestoreStep(QStringLiteral("firestore engine stop"), m_steps.quiesceSync);
    const bool terminated = co_await runFirestoreStep(QStringLiteral("firestore terminate"), m_steps.terminateCloudDatabase);
    if (stopped && terminated)
        logExitLine(QStringLiteral("exit: firestore quiesced in %1 ms").arg(elapsedSince(start)));
}

// The label is taken by value so that the coroutine owns its copy across suspensions. The
// operation is a reference to a member of m_steps, which must outlive the step.
Task<bool> DockExitObserver::runFirestoreStep(QString label, const std::function<Task<>()> &operation)
{
    if (!operation)
        co_return true;
    const qint64 start = m_clock.nowUtcMillis();
    try {
        // operation() is called inside the try, so an exception thrown before it returns a task is
        // logged as well.
        Task<> limited = withTimeout(operation(), kStepLimit, m_clock, label);
        co_await limited;
        co_return true;
    } catch (const TimeoutError &) {
        logExitLine(QStringLiteral("exit: %1 timed out after %2 ms").arg(label).arg(elapsedSince(start)));
    } catch (...) {
        logExitLine(QStringLiteral("exit: %1 failed, exiting anyway: %2").arg(label, describeException(std::current_exception())));
    }
    co_return false;
}

Task<> DockExitObserver::stopDocks()
{
    const qint64 start = m_clock.nowUtcMillis();
    // Counted before stopping and used just for the log. stopAll still gets every player: with
    // three players and two tracks loaded, three are stopped and the line says 2.
    const auto loaded = std::count_if(m_steps.players.begin(), m_steps.players.end(),
                                      [](const Player &player) { return player.hasTrackLoaded(); });
    try {
        Task<> limited = withTimeout(stopAll(m_steps.players), kStepLimit, m_clock, QStringLiteral("dock teardown"));
        co_await limited;
        logExitLine(QStringLiteral("exit: %1 dock(s) torn down in %2 ms").arg(loaded).arg(elapsedSince(start)));
    } catch (const TimeoutError &) {
        logExitLine(QStringLiteral("exit: %1 dock(s) timed out after %2 ms").arg(loaded).arg(elapsedSince(start)));
    } catch (...) {
        logExitLine(QStringLiteral("exit: dock teardown failed, exiting anyway: ") + describeException(std::current_exception()));
    }
}

Task<> DockExitObserver::closeLocalDatabase()
{
    const qint64 start = m_clock.nowUtcMillis();
    try {
        // Comes last, so the earlier steps have ended or used up their time before the database
        // starts to close.
        Task<> limited = withTimeout(m_steps.closeDatabase(), kStepLimit, m_clock, QStringLiteral("database close"));
        co_await limited;
        logExitLine(QStringLiteral("exit: database closed in %1 ms").arg(elapsedSince(start)));
    } catch (const TimeoutError &) {
        logExitLine(QStringLiteral("exit: database close timed out after %1 ms").arg(elapsedSince(start)));
    } catch (...) {
        logExitLine(QStringLiteral("exit: database close failed, exiting anyway: ") + describeException(std::current_exception()));
    }
}
