/*
 * Drives an exit request through its three inputs, a closing window, a stop signal and an expired
 * grace period, without a real window or timer. The fixture stores the callbacks the request hands
 * out, so each test chooses the order in which tear-down and timer finish. The recorded quits show
 * both how often the host was told to quit and whether it was forced.
 */
#include "exit_request.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Records every quit and keeps the grace timer's callback so the test decides when it fires.
struct ExitRequestFixture : ::testing::Test {
    std::vector<bool> quits;
    std::function<void()> graceExpired;
    std::function<void()> proceed;
    int handlerRuns = 0;
    ExitRequest request{[this](bool forced) { quits.push_back(forced); },
                        [this](std::function<void()> expired) { graceExpired = std::move(expired); }};

    void useHandler()
    {
        request.setHandler([this](std::function<void()> p) {
            ++handlerRuns;
            proceed = std::move(p);
        });
    }
};

} // namespace

TEST_F(ExitRequestFixture, WithoutAHandlerTheWindowClosesAndTheHostQuitsAtOnce)
{
    EXPECT_TRUE(request.windowClosing());
    EXPECT_EQ(quits, std::vector<bool>{false});
}

TEST_F(ExitRequestFixture, ClosesWaitForTheOneTearDownAndTheHostQuitsWhenItProceeds)
{
    useHandler();
    EXPECT_FALSE(request.windowClosing());
    EXPECT_FALSE(request.windowClosing());
    EXPECT_EQ(handlerRuns, 1);
    EXPECT_TRUE(quits.empty());
    // The second call stands for a handler that reports completion twice; only the first may add a
    // quit.
    proceed();
    proceed();
    EXPECT_EQ(quits, std::vector<bool>{false});
    EXPECT_TRUE(request.windowClosing());
    graceExpired();
    EXPECT_EQ(quits, std::vector<bool>{false}) << "the grace period after a finished tear-down does nothing";
}

TEST_F(ExitRequestFixture, ASecondSignalEndsAStuckTearDownAtOnce)
{
    useHandler();
    request.stopSignalled();
    EXPECT_EQ(handlerRuns, 1);
    EXPECT_TRUE(quits.empty());
    request.stopSignalled();
    EXPECT_EQ(quits, std::vector<bool>{true});
    // Both callbacks come too late here: the second signal has already forced the quit, so the
    // list must keep its single true.
    proceed();
    graceExpired();
    EXPECT_EQ(quits, std::vector<bool>{true}) << "nothing quits twice";
}

TEST_F(ExitRequestFixture, TheGracePeriodEndsAStuckTearDown)
{
    useHandler();
    EXPECT_FALSE(request.windowClosing());
    graceExpired();
    EXPECT_EQ(quits, std::vector<bool>{true});
    // Once the quit has been issued, the window is no longer held back, even though the handler
    // never proceeded.
    EXPECT_TRUE(request.windowClosing());
}
