/*
 * Checks how a failed band action is turned into text for the user, and how the runner keeps one
 * action going at a time. The first test feeds stored exceptions straight to the text function.
 * The other two start real coroutines and hold them at a gate, so the test decides when an action
 * ends and can look at the runner in between. What the runner reports comes back through the
 * failure callback, the busy subscription and the bool result of the task.
 */
#include "screen_models/band/band_action_runner.h"

#include "band/join_api_exception.h"
#include "common/errors.h"
#include "signin/sign_in_cancellation.h"
#include "support/event_loop.h"
#include "support/gate.h"
#include "support/started_task.h"
#include "sync/account/auth_exception.h"

#include <gtest/gtest.h>

namespace {

// Taking the argument by value with its own static type matters: make_exception_ptr stores that
// type, so the code under test can still tell one exception class from another.
std::exception_ptr errorOf(auto thrown)
{
    return std::make_exception_ptr(thrown);
}

// Throws inside a coroutine, so the error arrives through the awaited task and not from the call
// that creates it. The co_await on suspend_never does not pause; it is what makes this function a
// coroutine.
Task<> failingWith(std::exception_ptr error)
{
    co_await std::suspend_never{};
    std::rethrow_exception(error);
}

// The gate is taken by value because a coroutine keeps its parameters in its frame, which outlives
// the caller's expression. Releasing the test's own copy still lets this one continue.
Task<> waitingFor(Gate gate)
{
    co_await gate;
}

} // namespace

TEST(BandActionFailureText, FollowsTheKindOfFailure)
{
    const QString lost = QStringLiteral("Couldn't delete - your session couldn't be verified. The band was NOT deleted.");
    const JoinApiException join(404, QStringLiteral("not_found"));
    struct Case {
        const char *name;
        std::exception_ptr error;
        // Text for a session that could not be verified. With nullopt, "Not signed in" falls back
        // to the general message and a timeout to its own text.
        std::optional<QString> sessionLost;
        // No value means that nothing is shown, as when the user cancelled the sign-in.
        std::optional<QString> shown;
    };
    const Case cases[] = {
        {"user cancelled", errorOf(SignInCancelledException(false)), lost, std::nullopt},
        {"timed out", errorOf(SignInCancelledException(true)), std::nullopt, QStringLiteral("Sign-in timed out - try again")},
        {"timed out, session text", errorOf(SignInCancelledException(true)), lost, lost},
        {"join refusal", errorOf(join), lost, join.message()},
        {"account", errorOf(AuthException(QStringLiteral("That account is disabled."), QStringLiteral("user-disabled"))), lost,
         QStringLiteral("That account is disabled.")},
        {"not signed in", errorOf(StateError(QStringLiteral("Not signed in"))), std::nullopt, kSessionNotVerifiedMessage},
        {"not signed in, session text", errorOf(StateError(QStringLiteral("Not signed in"))), lost, lost},
        {"other state error", errorOf(StateError(QStringLiteral("Only local-only bands can be renamed"))), lost,
         QStringLiteral("Delete failed: Only local-only bands can be renamed")},
        {"anything else", errorOf(std::runtime_error("disk full")), lost, QStringLiteral("Delete failed: disk full")},
    };
    // "Delete failed" is put only before state errors and unknown exceptions; the join and account
    // errors bring a full sentence of their own.
    for (const Case &c : cases)
        EXPECT_EQ(bandActionFailureText(c.error, QStringLiteral("Delete failed"), c.sessionLost), c.shown) << c.name;
}

TEST(BandActionRunner, RunsOneActionAtATimeAndShowsOneFailure)
{
    std::vector<QString> shown;
    BandActionRunner runner([&](const QString &text) { shown.push_back(text); });
    Gate gate;
    std::vector<bool> busySeen;
    Subscription busy = runner.busyChanges().subscribe([&](const bool &value) { busySeen.push_back(value); });

    // Stays suspended at the gate, so the runner is still busy when the second action is offered.
    StartedTask<bool> first(runner.run([gate] { return waitingFor(gate); }, QStringLiteral("Create band failed")));
    EXPECT_TRUE(runner.busy());
    bool secondRan = false;
    // This finishes without the gate being released: a busy runner refuses at once with false,
    // does not call the action and shows no failure text.
    const bool second = awaitTask(runner.run(
        [&secondRan] {
            secondRan = true;
            return failingWith(std::make_exception_ptr(std::runtime_error("boom")));
        },
        QStringLiteral("Rename failed")));
    EXPECT_FALSE(second);
    EXPECT_FALSE(secondRan);
    EXPECT_TRUE(shown.empty());

    gate.release();
    ASSERT_TRUE(first.done());
    EXPECT_EQ(first.value(), std::optional(true));
    EXPECT_FALSE(runner.busy());

    const bool failed = awaitTask(runner.run([] { return failingWith(std::make_exception_ptr(std::runtime_error("boom"))); },
                                             QStringLiteral("Rename failed")));
    EXPECT_FALSE(failed);
    EXPECT_EQ(shown, std::vector<QString>{QStringLiteral("Rename failed: boom")});
    // One true/false pair for the first action and one for the failed one. The refused run adds
    // nothing, and subscribing does not deliver a starting value.
    EXPECT_EQ(busySeen, (std::vector<bool>{true, false, true, false}));
}

TEST(BandActionRunner, AFailureAfterTheScreenWentShowsNothing)
{
    bool shown = false;
    Gate gate;
    auto runner = std::make_unique<BandActionRunner>([&](const QString &) { shown = true; });
    // The captured gate is read before the wait, when waitingFor copies it into its own frame, so
    // the code after the co_await needs nothing from the closure.
    const auto failAfterGate = [gate]() -> Task<> {
        co_await waitingFor(gate);
        throw std::runtime_error("late");
    };
    StartedTask<bool> running(runner->run(failAfterGate, QStringLiteral("Leave failed")));
    // The order is the point here: the runner goes first and the action fails afterwards, so the
    // rest of run() must finish with false without reaching the destroyed runner or its callback.
    runner.reset();
    gate.release();
    ASSERT_TRUE(running.done());
    EXPECT_EQ(running.value(), std::optional(false));
    EXPECT_FALSE(shown);
}
