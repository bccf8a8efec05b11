/*
 * Takes the exit observer through its tear-down under a virtual clock. Each step is a coroutine
 * that waits on a gate, so a test decides when a step ends, or lets it hang, and how much time
 * passes meanwhile. An exit request completes once the tear-down is over, whether its steps
 * succeeded, failed or timed out, and the allowed counter shows that moment. The log sink collects
 * the lines for standard error, whose durations are exact because only the test moves the clock.
 */
#include "common/errors.h"
#include "common/log.h"
#include "exit/dock_exit_observer.h"
#include "fakes/virtual_clock.h"
#include "support/gate.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The run is counted before the wait, so a step that starts and never ends is counted too. Copies
// of a gate share one state: releasing the fixture's gate wakes the copy waiting here.
Task<> after(Gate gate, int *runs)
{
    ++*runs;
    co_await gate;
}

// The exit request as the host makes it: allowed counts the requests that may proceed.
Task<> requestExit(DockExitObserver &observer, int *allowed)
{
    co_await observer.didRequestAppExit();
    ++*allowed;
}

// The co_return is never reached, but it makes this a coroutine, so the error comes out of the
// task as it would from a real step.
Task<> failing(QString message)
{
    throw StateError(message);
    co_return;
}

// Each step a gate the test opens, or leaves shut to stand for a step that never ends.
struct DockExitFixture : ::testing::Test {
    VirtualClock clock;
    QStringList standardError;
    // Declared after the list it writes to, so it is destroyed first and no line can reach a list
    // that is gone.
    ScopedLogSink sink{[this](LogChannel channel, const QString &line) {
        if (channel == LogChannel::StandardError)
            standardError << line;
    }};
    Gate quiesce, terminate, close, youtubeStop;
    int quiesceRuns = 0, terminateRuns = 0, closeRuns = 0, stopRuns = 0;

    // Leaves the two cloud steps unset, which is how the observer learns that there is no cloud
    // back end to stop.
    DockExitObserver::Steps withoutCloud()
    {
        DockExitObserver::Steps steps;
        // Already released, so the second player stops at once. The lambda holds a copy because
        // this local ends with the function.
        Gate open;
        open.release();
        // Each player is a loaded check followed by a stop function. The first is loaded and waits
        // for its gate, the second is not loaded.
        steps.players = {{[] { return true; }, [this] { return after(youtubeStop, &stopRuns); }},
                         {[] { return false; }, [this, open] { return after(open, &stopRuns); }}};
        steps.closeDatabase = [this] { return after(close, &closeRuns); };
        return steps;
    }

    DockExitObserver::Steps withCloud()
    {
        DockExitObserver::Steps steps = withoutCloud();
        steps.quiesceSync = [this] { return after(quiesce, &quiesceRuns); };
        steps.terminateCloudDatabase = [this] { return after(terminate, &terminateRuns); };
        return steps;
    }
};

} // namespace

TEST_F(DockExitFixture, WithoutACloudBackEndTheCloudStepsAreSkippedAndTheLibraryCloses)
{
    DockExitObserver observer(withoutCloud(), clock);
    int allowed = 0;
    auto request = requestExit(observer, &allowed);
    EXPECT_TRUE(appExitInProgress());
    clock.advance(30ms);
    // The players' time ends here at 30 ms, and only then does the database start to close. Its
    // own 5 ms are therefore counted separately, and the exit is still held back until that is
    // done.
    youtubeStop.release();
    EXPECT_EQ(closeRuns, 1);
    EXPECT_EQ(allowed, 0);
    clock.advance(5ms);
    close.release();
    EXPECT_EQ(allowed, 1);
    EXPECT_EQ(stopRuns, 2) << "every player is stopped, loaded or not";
    // Both players were stopped, but the line counts only the loaded one.
    EXPECT_EQ(standardError, (QStringList{QStringLiteral("exit: firestore not initialised, skipped"),
                                          QStringLiteral("exit: 1 dock(s) torn down in 30 ms"),
                                          QStringLiteral("exit: database closed in 5 ms")}));
}

TEST_F(DockExitFixture, AQuiesceThatNeverEndsTimesOutAndTerminateStillRuns)
{
    DockExitObserver observer(withCloud(), clock);
    int allowed = 0;
    auto request = requestExit(observer, &allowed);
    // The quiesce gate is never released. The step is given up after 2000 ms, and the terminate
    // step starts without it.
    clock.advance(2000ms);
    EXPECT_EQ(terminateRuns, 1);
    terminate.release();
    youtubeStop.release();
    close.release();
    EXPECT_EQ(allowed, 1);
    ASSERT_FALSE(standardError.isEmpty());
    EXPECT_EQ(standardError.first(), QStringLiteral("exit: firestore engine stop timed out after 2000 ms"));
    EXPECT_TRUE(standardError.filter(QStringLiteral("firestore quiesced")).isEmpty());
}

TEST_F(DockExitFixture, WithACloudBackEndItQuiescesFirstAndTwoRequestsShareOneTearDown)
{
    DockExitObserver observer(withCloud(), clock);
    int allowed = 0;
    auto first = requestExit(observer, &allowed);
    // Joins the tear-down already under way. The three run counts below add up to 3, one for each
    // step, and both requests are let through when the database has closed.
    auto second = requestExit(observer, &allowed);
    clock.advance(12ms);
    quiesce.release();
    terminate.release();
    youtubeStop.release();
    EXPECT_EQ(allowed, 0);
    close.release();
    EXPECT_EQ(allowed, 2);
    EXPECT_EQ(quiesceRuns + terminateRuns + closeRuns, 3);
    EXPECT_EQ(standardError.first(), QStringLiteral("exit: firestore quiesced in 12 ms"));

    auto later = requestExit(observer, &allowed);
    EXPECT_EQ(allowed, 3);
    EXPECT_EQ(closeRuns, 1) << "a request after the tear-down is allowed at once";
}

TEST_F(DockExitFixture, FailingStepsAreLoggedAndTheExitProceeds)
{
    DockExitObserver::Steps steps = withoutCloud();
    // Only the first player's stop is replaced. Its failure must not keep the database from being
    // closed.
    steps.players[0].stop = [] { return failing(QStringLiteral("player gone")); };
    steps.closeDatabase = [] { return failing(QStringLiteral("disk unplugged")); };
    DockExitObserver observer(std::move(steps), clock);
    int allowed = 0;
    auto request = requestExit(observer, &allowed);
    // No step waits on a shut gate here, so the request is through as soon as it has been made.
    EXPECT_EQ(allowed, 1);
    // The first of the three lines reports the skipped cloud steps, which is why the failures are
    // looked for at 1 and 2.
    ASSERT_EQ(standardError.size(), 3);
    EXPECT_TRUE(standardError.at(1).startsWith(QStringLiteral("exit: dock teardown failed, exiting anyway: "))) << standardError.at(1).toStdString();
    EXPECT_TRUE(standardError.at(2).startsWith(QStringLiteral("exit: database close failed, exiting anyway: ")));
    EXPECT_TRUE(standardError.at(2).contains(QStringLiteral("disk unplugged")));
}
