/*
 * Checks how a wait on a sign-in step ends when its result, a cancel and a time limit compete, and
 * how the cancellation handle reports to its listeners. Gates decide when the awaited task answers
 * and a virtual clock decides when the limit falls, so each block sets the exact order of events
 * without real waiting.
 */
#include "signin/sign_in_cancellation.h"

#include "fakes/virtual_clock.h"
#include "support/gate.h"
#include "support/started_task.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The gate is taken by value, but its copies share one state, so releasing the test's gate resumes
// this coroutine.
Task<int> answerWhenOpened(Gate gate, int value)
{
    co_await gate;
    co_return value;
}

Task<int> failWhenOpened(Gate gate)
{
    co_await gate;
    throw std::runtime_error("provider failed");
}

// Whether the task failed with a cancel, and whether that was the limit.
std::optional<bool> cancelledTimedOut(const StartedTask<int> &task)
{
    const auto cancelled = task.failure<SignInCancelledException>();
    // Three outcomes: nullopt for no cancel, false for a cancel by the handle, true for the limit.
    // Comparing with false therefore also fails when there was no cancel at all.
    return cancelled ? std::optional<bool>(cancelled->timedOut()) : std::nullopt;
}

} // namespace

TEST(AwaitCancelable, TheFirstOfResultCancelAndLimitWins)
{
    VirtualClock clock;
    {
        Gate gate;
        SignInCancellation handle;
        StartedTask<int> wait(awaitCancelable(answerWhenOpened(gate, 7), &handle, clock));
        // release() resumes the waiting coroutine within the call, so the answer is there before
        // the cancel and before the 31 seconds pass.
        gate.release();
        handle.cancel();
        clock.advance(31s);
        EXPECT_EQ(wait.value(), 7) << "a cancel after the result changes nothing";
    }
    {
        Gate gate;
        SignInCancellation handle;
        StartedTask<int> wait(awaitCancelable(answerWhenOpened(gate, 7), &handle, clock));
        // One second short of the limit, so the cancel below is what ends the wait.
        clock.advance(29s);
        EXPECT_FALSE(wait.done());
        handle.cancel();
        EXPECT_EQ(cancelledTimedOut(wait), false);
        gate.release();
        EXPECT_EQ(wait.value(), std::nullopt) << "the late result is dropped";
    }
    {
        Gate gate;
        StartedTask<int> wait(awaitCancelable(answerWhenOpened(gate, 7), nullptr, clock));
        // Pins the limit from both sides: still waiting at 29,999 ms, ended at 30,000 ms.
        clock.advance(29'999ms);
        EXPECT_FALSE(wait.done());
        clock.advance(1ms);
        EXPECT_EQ(cancelledTimedOut(wait), true);
        clock.advance(1s);
        gate.release();
        EXPECT_EQ(cancelledTimedOut(wait), true) << "a success after 31 seconds changes nothing";
    }
    {
        Gate gate;
        StartedTask<int> wait(awaitCancelable(failWhenOpened(gate), nullptr, clock));
        gate.release();
        EXPECT_TRUE(wait.failure<std::runtime_error>());
        // All blocks share one clock, so zero here also shows that the earlier waits left no timer
        // behind.
        EXPECT_EQ(clock.pendingTimers(), 0u) << "the limit ends with the wait";
    }
    {
        SignInCancellation handle;
        handle.cancel();
        // Nothing ever opens this gate, so only the earlier cancel can end the wait.
        StartedTask<int> wait(awaitCancelable(answerWhenOpened(Gate(), 7), &handle, clock));
        EXPECT_EQ(cancelledTimedOut(wait), false) << "an attempt cancelled before the wait ends it at once";
    }
}

TEST(SignInCancellation, TellsEachCancelAndPhaseChangeOnce)
{
    SignInCancellation handle;
    int cancels = 0;
    const Subscription cancelled = handle.onCancel([&cancels] { ++cancels; });
    handle.cancel();
    handle.cancel();
    EXPECT_TRUE(handle.isCancelled());
    EXPECT_EQ(cancels, 1);

    QStringList phases;
    const Subscription phase = handle.subscribePhase([&phases](const SignInPhase &value) { phases << signInPhaseName(value); });
    EXPECT_EQ(handle.phase().value(), SignInPhase::browserWait);
    handle.enterExchanging();
    handle.enterExchanging();
    handle.enterBrowserWait();
    // Three calls give two entries: the repeated exchanging is not told again, and neither is the
    // phase already current when subscribing. The handle was cancelled above, yet phase changes
    // still reach the listener.
    EXPECT_EQ(phases, (QStringList{QStringLiteral("SignInPhase.exchanging"), QStringLiteral("SignInPhase.browserWait")}));
    EXPECT_STREQ(SignInCancelledException(true).what(), "SignInCancelledException(timedOut)");
    EXPECT_STREQ(SignInCancelledException(false).what(), "SignInCancelledException");
}
