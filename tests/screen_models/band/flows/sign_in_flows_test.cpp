/*
 * Runs sign-in flows against fake accounts, a consent store and a hand-moved clock, and checks the
 * state they show. A sign-in ends as signed in, cancelled, timed out or failed, and each ending
 * leaves a different state behind. The same object guards against a second run, holds sync errors
 * back after an account switch, and times when an email code may be sent again. Tests start a task
 * without awaiting it when they need to act in the middle, and await it otherwise.
 */
#include "screen_models/band/flows/sign_in_flows.h"

#include "band/band_service_fixture.h"
#include "common/async/completion.h"
#include "fakes/fake_marketing_consent_store.h"
#include "fakes/fake_settings_repository.h"
#include "signin/cloud_launch_guard.h"
#include "support/started_task.h"
#include "sync/account/auth_exception.h"
#include "sync/sync_status_controller.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The sign-in flows of one screen over a device with its band manager, a launch guard that lets
// the cloud run, and a consent store.
class SignInFlowsTest : public ::testing::Test {
protected:
    // A sign-in that waits in the browser until it is cancelled or runs out of time.
    SignInFlows::Operation browserThatNeverAnswers()
    {
        return [this](SignInCancellation *cancellation) {
            // This local is gone when the function returns, but its copy, handed over as a
            // parameter, lives in the coroutine's frame.
            const Completion<AuthUser> never;
            // The completion is a parameter and not a capture: the lambda object dies when the
            // outer function returns, while its coroutine is still suspended, and captures would
            // die with it.
            const auto waiting = [](Completion<AuthUser> answer) -> Task<AuthUser> { co_return co_await answer; };
            return awaitCancelable(waiting(never), cancellation, device.clock);
        };
    }
    const SignInFlows::State &shown() { return flows.state().value(); }

    // The order matters: the device needs the join service, the guard needs the settings, status
    // and clock, and the flows take references to nearly all of them. Being last, the flows are
    // destroyed first. The nudge counter also has to stand before them, as their callback writes
    // to it.
    FakeJoinService joinService;
    BandDevice device{joinService};
    FakeSettingsRepository settings;
    SyncStatusController status{device.clock};
    CloudLaunchGuard guard{[]() -> Task<QString> { co_return QStringLiteral("42"); }, settings, status, device.clock};
    FakeMarketingConsentStore consent;
    int nudges = 0;
    SignInFlows flows{SignInFlowsServices{device.auth, device.manager, guard, status, &consent, device.clock, [this] { ++nudges; }}};
};

} // namespace

TEST_F(SignInFlowsTest, ASecondRunStartsNothingAndTheFirstSignsIn)
{
    StartedTask<bool> first(flows.signInWithGoogle());
    // The first run is still under way, so this one answers false at once. The counts below show
    // that it opened no second browser sign-in and gave no second nudge.
    EXPECT_EQ(awaitTask(flows.signInWithGoogle()), false);
    ASSERT_TRUE(first.finish());
    EXPECT_EQ(first.value(), true);
    EXPECT_EQ(device.auth.interactiveSignIns, 1);
    EXPECT_FALSE(shown().signingIn);
    EXPECT_EQ(nudges, 1);
    EXPECT_EQ(consent.writesStarted, QList<bool>{false}) << "the consent box as it stood";
}

TEST_F(SignInFlowsTest, ACancelShowsNothingAndATimeOutSaysSo)
{
    StartedTask<bool> cancelled(flows.runSignIn(browserThatNeverAnswers(), false));
    EXPECT_TRUE(shown().signingIn);
    EXPECT_TRUE(flows.cancelsSignIn());
    flows.cancelSignIn();
    ASSERT_TRUE(cancelled.finish());
    // Comparing with a fresh State covers each field at once, the error and the time-out flag
    // included.
    EXPECT_EQ(shown(), SignInFlows::State{}) << "a cancel by the user leaves no trace";

    StartedTask<bool> timedOut(flows.runSignIn(browserThatNeverAnswers(), false));
    // Moving the clock by the full limit is enough to end the wait. A time-out has a flag of its
    // own and leaves the error empty.
    device.clock.advance(kSignInExchangeLimit);
    ASSERT_TRUE(timedOut.finish());
    EXPECT_EQ(timedOut.value(), false);
    EXPECT_TRUE(shown().timedOut);
    EXPECT_FALSE(shown().error);
}

TEST_F(SignInFlowsTest, AFailedSignInShowsTheAccountsSentenceAndItsDetail)
{
    device.auth.failNextSignIn(AuthException(QStringLiteral("That account is disabled."), QStringLiteral("user-disabled")));
    EXPECT_FALSE(awaitTask(flows.signInWithGoogle()));
    EXPECT_EQ(shown().error, QStringLiteral("That account is disabled."));
    EXPECT_EQ(shown().errorDetail, QStringLiteral("user-disabled"));
    EXPECT_FALSE(flows.holdsSyncErrors());
}

TEST_F(SignInFlowsTest, OnlyASwitchToAnotherAccountHoldsSyncErrors)
{
    // An account has to be there first, since a switch is judged against the user signed in
    // before.
    device.signIn(QStringLiteral("ana"));
    device.auth.setNextSignIn(FakeAuthService::user(QStringLiteral("ana")));
    EXPECT_TRUE(awaitTask(flows.signInWithGoogle()));
    EXPECT_FALSE(flows.holdsSyncErrors()) << "the same account again is no switch";

    device.auth.setNextSignIn(FakeAuthService::user(QStringLiteral("bo")));
    EXPECT_TRUE(awaitTask(flows.signInWithGoogle()));
    EXPECT_TRUE(flows.holdsSyncErrors());
    // The hold also ends by itself once its ceiling has passed, even if no sync phase is reported.
    device.clock.advance(SyncHold::kCeiling);
    EXPECT_FALSE(flows.holdsSyncErrors());
}

TEST_F(SignInFlowsTest, AResendWaitsSixtySecondsAfterEachSendAndAFailedOneMayBeRetriedAtOnce)
{
    awaitTask(flows.sendEmailCode(QStringLiteral("ana@example.com"), false));
    EXPECT_EQ(shown().pendingEmailCode, (PendingEmailCode{QStringLiteral("ana@example.com"), false}));
    // This returns no task to await; being refused, it leaves the number of codes sent at 1.
    flows.resendEmailCode();
    EXPECT_EQ(device.auth.codesSentTo.size(), 1) << "refused within 60 seconds";
    // 59 s and 1 s meet the limit of 60 s exactly: resending is allowed at 60, not after it.
    device.clock.advance(59s);
    EXPECT_FALSE(shown().canResendEmailCode);
    device.clock.advance(1s);
    EXPECT_TRUE(shown().canResendEmailCode);

    // The failure applies to the next send only, so the resend after it succeeds. The fake counts
    // the failed attempt as well, which is why the size is 2 below.
    device.auth.nextCodeFailure = AuthException(QStringLiteral("Too many codes. Wait a little."), QStringLiteral("rate-limited"));
    flows.resendEmailCode();
    // The resend runs on its own, so events are processed until its error shows up in the state.
    ASSERT_TRUE(processEventsUntil([this] { return shown().error.has_value(); }));
    EXPECT_EQ(device.auth.codesSentTo.size(), 2);
    EXPECT_TRUE(shown().canResendEmailCode) << "a failed resend may be retried at once";
    EXPECT_EQ(shown().errorDetail, QStringLiteral("rate-limited"));

    flows.resendEmailCode();
    // The error goes away with the retry, which makes its absence the sign to wait for.
    ASSERT_TRUE(processEventsUntil([this] { return !shown().error.has_value(); }));
    EXPECT_FALSE(shown().canResendEmailCode) << "the new code restarts the wait";
    EXPECT_TRUE(awaitTask(flows.verifyEmailCode(QStringLiteral("123456"))));
    EXPECT_EQ(shown().pendingEmailCode, std::nullopt) << "a signed-in code is gone";
    // The wait started by the last code runs out here, but with no code pending there is nothing
    // left to resend.
    device.clock.advance(60s);
    EXPECT_FALSE(shown().canResendEmailCode);
}
