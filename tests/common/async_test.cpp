/*
 * Drives the coroutine helpers step by step, with a gate standing for work still pending and a
 * virtual clock for time. Releasing the gate or advancing the clock runs the waiting coroutines
 * before the call returns, so the next expectation already sees their effects. Coroutine lambdas
 * that stay suspended beyond one statement sit in named variables, because their frames read the
 * captures from the closure and not from a copy. The worker tests use a real second thread instead
 * and wait for it through awaitTask.
 */
#include "common/async/fire_and_forget.h"
#include "common/async/generation.h"
#include "common/async/one_shot_signal.h"
#include "common/async/run_once.h"
#include "common/async/single_flight.h"
#include "common/async/timeout.h"
#include "common/async/worker.h"
#include "fakes/virtual_clock.h"
#include "support/event_loop.h"
#include "support/gate.h"

#include <QThread>
#include "support/qt_printers.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

using namespace std::chrono_literals;

namespace {

// The gate is taken by reference, so it must outlive the suspended frame. The optional counter
// rises when the work itself ends, which lets a test tell finished work from a caller that was
// resumed.
Task<int> valueAfter(Gate &gate, int value, int *finishedCount = nullptr)
{
    co_await gate;
    if (finishedCount)
        ++*finishedCount;
    co_return value;
}

Task<int> failingAfter(Gate &gate)
{
    co_await gate;
    throw StateError(QStringLiteral("broken"));
}

} // namespace

TEST(WithTimeout, PassesResultThatArrivesInTime)
{
    VirtualClock clock;
    Gate gate;
    std::optional<int> result;
    auto run = [&]() -> Task<> { result = co_await withTimeout(valueAfter(gate, 7), 100ms, clock); };
    auto task = run();
    // One millisecond short of the limit, so neither a result nor a timeout may have come yet.
    clock.advance(99ms);
    EXPECT_FALSE(result);
    gate.release();
    EXPECT_EQ(result, 7);
    // The result also has to take the limit's timer off the clock; a timer left there would still
    // fire at 100 ms.
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST(WithTimeout, FailsWithTimeoutAndDropsLateResult)
{
    VirtualClock clock;
    Gate gate;
    int finished = 0;
    int resumptions = 0;
    bool timedOut = false;
    auto run = [&]() -> Task<> {
        try {
            co_await withTimeout(valueAfter(gate, 7, &finished), 100ms, clock, QStringLiteral("lookup"));
        } catch (const TimeoutError &e) {
            // The message is built from the label handed to withTimeout, here "lookup" followed by
            // "timed out".
            timedOut = e.message() == QStringLiteral("lookup timed out");
        }
        ++resumptions;
    };
    auto task = run();
    // Reaching the limit exactly already counts as a timeout: 100 ms have passed of 100 ms.
    clock.advance(100ms);
    EXPECT_TRUE(timedOut);
    gate.release(); // the late result must not resume the caller a second time
    // A timeout ends only the wait. The task runs on to its end once the gate opens, and its value
    // 7 is dropped.
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(resumptions, 1);
}

TEST(WithTimeout, ForwardsErrorOfTheTask)
{
    VirtualClock clock;
    Gate gate;
    QString error;
    auto run = [&]() -> Task<> {
        try {
            co_await withTimeout(failingAfter(gate), 100ms, clock);
        } catch (const StateError &e) {
            error = e.message();
        }
    };
    auto task = run();
    gate.release();
    EXPECT_EQ(error, QStringLiteral("broken"));
}

TEST(WithTimeout, WaitsAnotherLimitWhileTheCallerSaysSo)
{
    VirtualClock clock;
    Gate gate;
    bool keepWaiting = true;
    std::optional<int> result;
    bool timedOut = false;
    auto run = [&]() -> Task<> {
        try {
            // The last argument is asked each time a limit runs out, and true starts another full
            // 100 ms.
            result = co_await withTimeout(valueAfter(gate, 3), 100ms, clock, QStringLiteral("write"), [&] { return keepWaiting; });
        } catch (const TimeoutError &) {
            timedOut = true;
        }
    };
    auto task = run();
    // The limits at 100 ms and 200 ms both pass with the answer true, so the next one ends at 300
    // ms. The 50 ms advanced below reach exactly that point, now with the answer false.
    clock.advance(250ms);
    EXPECT_FALSE(timedOut) << "each passing limit asked to wait again";
    keepWaiting = false;
    clock.advance(50ms);
    EXPECT_TRUE(timedOut) << "the limit after the answer changed ends the wait";
    gate.release();
    // The late 3 must not get through. The variable is used again below, so it also has to be
    // empty for the 9 to prove anything.
    EXPECT_FALSE(result);

    // A result within a renewed limit still arrives.
    Gate late;
    auto renewed = [&]() -> Task<> {
        result = co_await withTimeout(valueAfter(late, 9), 100ms, clock, QStringLiteral("write"), [] { return true; });
    };
    auto renewedTask = renewed();
    // Ten limits pass in a single advance, each renewed in turn, before the work ends.
    clock.advance(1000ms);
    late.release();
    EXPECT_EQ(result, 9);
}

TEST(OneShotSignal, ReleasesEveryWaiterOnceAndLaterWaitersAtOnce)
{
    OneShotSignal done;
    int released = 0;
    auto waiter = [&]() -> Task<> {
        co_await done.wait();
        ++released;
    };
    auto a = waiter();
    auto b = waiter();
    EXPECT_EQ(released, 0);
    done.complete();
    // Completing a second time does nothing: the count below stays at 2, not 4.
    done.complete();
    EXPECT_EQ(released, 2);
    // This waiter never suspends, because the signal is already complete; the count is 3 as soon
    // as the call returns.
    auto c = waiter();
    EXPECT_EQ(released, 3);
    EXPECT_TRUE(OneShotSignal::completed().isComplete());
}

TEST(SingleFlight, ConcurrentCallersShareOneRun)
{
    SingleFlight<int> flight;
    Gate gate;
    int runs = 0;
    std::vector<int> results;
    auto work = [&]() -> Task<int> {
        ++runs;
        co_return co_await valueAfter(gate, 42);
    };
    // Every caller passes its work, but only the call that finds nothing running has it started.
    // The later ones join that run and get its value, which is why the work counts its own runs.
    auto caller = [&]() -> Task<> { results.push_back(co_await flight.run(work)); };
    auto a = caller();
    auto b = caller();
    auto c = caller();
    EXPECT_TRUE(flight.isRunning());
    gate.release();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(results, (std::vector<int>{42, 42, 42}));
    EXPECT_FALSE(flight.isRunning());

    // A call after the run finished starts a new one.
    Gate second;
    // Different work with its own gate shows that no outcome is kept: a remembered one would give
    // 42 again instead of 5.
    auto again = [&]() -> Task<int> {
        ++runs;
        co_return co_await valueAfter(second, 5);
    };
    auto callerAgain = [&]() -> Task<> { results.push_back(co_await flight.run(again)); };
    auto d = callerAgain();
    second.release();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(results.back(), 5);
}

TEST(SingleFlight, EveryCallerGetsTheWholeValue)
{
    // A string is used because moving it out for one caller could leave it empty for the next,
    // which a number would not reveal.
    SingleFlight<QString> flight;
    Gate gate;
    QStringList results;
    auto work = [&]() -> Task<QString> {
        co_await gate;
        co_return QStringLiteral("Setlist one");
    };
    auto caller = [&]() -> Task<> { results << co_await flight.run(work); };
    auto a = caller();
    auto b = caller();
    gate.release();
    EXPECT_EQ(results, (QStringList{"Setlist one", "Setlist one"})) << "the first caller leaves the value to the second";
}

TEST(SingleFlight, SharesTheErrorWithEveryCaller)
{
    SingleFlight<int> flight;
    Gate gate;
    int errors = 0;
    auto caller = [&]() -> Task<> {
        try {
            // The error is thrown once, in the shared run, and has to be rethrown separately in
            // both callers.
            co_await flight.run([&] { return failingAfter(gate); });
        } catch (const StateError &) {
            ++errors;
        }
    };
    auto a = caller();
    auto b = caller();
    gate.release();
    EXPECT_EQ(errors, 2);
}

TEST(RunOnce, CallersBeforeAndAfterTheEndShareTheOneOutcomeAFailureIncluded)
{
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing work" : "work that succeeds");
        RunOnce<> once;
        Gate gate;
        int runs = 0;
        int errors = 0;
        int completions = 0;
        auto work = [&]() -> Task<> {
            ++runs;
            co_await gate;
            if (fails)
                throw StateError(QStringLiteral("broken"));
        };
        auto caller = [&]() -> Task<> {
            try {
                co_await once.run(work);
                ++completions;
            } catch (const StateError &) {
                ++errors;
            }
        };
        auto early = caller();
        EXPECT_EQ(completions + errors, 0) << "nobody finishes before the work does";
        gate.release();
        // The work has ended by now. Unlike a single flight, which would start over here, the kept
        // outcome is handed out again, and a kept failure is thrown again.
        auto late = caller();
        EXPECT_EQ(runs, 1) << "a call after the end gets the kept outcome, never a new run";
        // Both callers, the early and the late one, must end the same way, so one counter reads 2
        // and the other 0.
        EXPECT_EQ(fails ? errors : completions, 2);
        EXPECT_EQ(fails ? completions : errors, 0);
    }
}

TEST(RunOnce, SettleWaitsForTheRunInFlightWhateverItsOutcomeAndStartsNone)
{
    RunOnce<> idle;
    // With nothing in flight this must finish by itself, since no later event would complete it.
    awaitTask(idle.settle());
    int idleRuns = 0;
    awaitTask(idle.run([&]() -> Task<> {
        ++idleRuns;
        co_return;
    }));
    EXPECT_EQ(idleRuns, 1) << "settling with nothing in flight neither runs the work nor keeps an outcome";
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing work" : "work that succeeds");
        RunOnce<> once;
        Gate gate;
        int runs = 0;
        auto work = [&]() -> Task<> {
            ++runs;
            co_await gate;
            if (fails)
                throw StateError(QStringLiteral("broken"));
        };
        // The failure belongs to the caller of run. It is swallowed here because only the
        // behaviour of settle is being checked.
        auto caller = [&]() -> Task<> {
            try {
                co_await once.run(work);
            } catch (const StateError &) {
            }
        };
        bool settled = false;
        // There is no catch here on purpose: if settle passed the failure on, the flag would stay
        // false and the test would fail.
        auto settler = [&]() -> Task<> {
            co_await once.settle();
            settled = true;
        };
        auto first = caller();
        auto settling = settler();
        EXPECT_FALSE(settled) << "settling waits for the run";
        gate.release();
        EXPECT_TRUE(settled) << "and ends with it, a failure included";
        EXPECT_EQ(runs, 1);
    }
}

TEST(RunOnWorker, RunsOffTheCallingThreadAndResumesOnIt)
{
    QThread *const caller = QThread::currentThread();
    QThread *ranOn = nullptr;
    const int value = awaitTask([&]() -> Task<int> {
        const int v = co_await runOnWorker([&] {
            // Written on the worker's thread and read only after the await has returned, so the
            // two threads do not touch it at the same time.
            ranOn = QThread::currentThread();
            return 21 * 2;
        });
        // Only the EXPECT form works inside a coroutine, because the ASSERT macros contain a plain
        // return.
        EXPECT_EQ(QThread::currentThread(), caller);
        co_return v;
    }());
    EXPECT_EQ(value, 42);
    EXPECT_NE(ranOn, caller);
}

TEST(RunOnWorker, RethrowsTheWorkersException)
{
    // The return type is spelled out because the body only throws, and it would otherwise be
    // deduced as void.
    EXPECT_THROW(awaitTask(runOnWorker([]() -> int { throw ArgumentError(QStringLiteral("bad")); })), ArgumentError);
}

TEST(FireAndForget, RoutesErrorsToTheHookAndCarriesOn)
{
    QString seenContext;
    QString seenError;
    // Setting a hook returns the one it replaces. This one refers to locals of the test, so the
    // old hook must be put back before they go.
    auto previous = setUnhandledErrorHook([&](const QString &context, std::exception_ptr error) {
        seenContext = context;
        seenError = describeException(error);
    });
    Gate gate;
    fireAndForget(failingAfter(gate), QStringLiteral("refresh"));
    // Nothing is reported while the task is merely suspended; the hook hears of it when the
    // exception leaves the coroutine.
    EXPECT_TRUE(seenError.isEmpty());
    gate.release();
    EXPECT_EQ(seenContext, QStringLiteral("refresh"));
    EXPECT_EQ(seenError, QStringLiteral("broken"));

    // The process goes on: the next unawaited task still runs.
    int finished = 0;
    Gate next;
    fireAndForget(valueAfter(next, 1, &finished));
    next.release();
    EXPECT_EQ(finished, 1);
    setUnhandledErrorHook(previous);
}

TEST(Generation, OnlyTheLatestTicketIsCurrent)
{
    Generation generation;
    const quint64 first = generation.advance();
    EXPECT_TRUE(generation.isCurrent(first));
    // Advancing makes the older ticket stale at once, without the holder of that ticket being
    // told.
    const quint64 second = generation.advance();
    EXPECT_FALSE(generation.isCurrent(first));
    EXPECT_TRUE(generation.isCurrent(second));
}
