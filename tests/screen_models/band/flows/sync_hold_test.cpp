/*
 * Steps a sync hold through phases and time and checks when it ends. Two things end it: the second
 * entry into the error phase, or sixty seconds. The callback counter shows that it ends once at
 * most.
 */
#include "screen_models/band/flows/sync_hold.h"

#include "fakes/virtual_clock.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(SyncHoldTest, TheSecondEntryIntoErrorCountingTheStartEndsTheHold)
{
    struct Case {
        const char *name;
        SyncPhase atStart;
        std::vector<SyncPhase> phases;
        // Held after each phase.
        std::vector<bool> held;
    };
    // An entry is a change into error, not each report of it. In "starts in error" the start is
    // entry one, the repeated error adds nothing, and the error after offline is entry two. In "an
    // error that stays" two reports make one entry, so the hold goes on.
    const Case cases[] = {
        {"starts outside error", SyncPhase::syncing, {SyncPhase::error, SyncPhase::syncing, SyncPhase::error}, {true, true, false}},
        {"starts in error", SyncPhase::error, {SyncPhase::error, SyncPhase::offline, SyncPhase::error}, {true, true, false}},
        {"an error that stays", SyncPhase::idle, {SyncPhase::error, SyncPhase::error}, {true, true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VirtualClock clock;
        int ended = 0;
        SyncHold hold(clock, c.atStart, [&] { ++ended; });
        hold.start(c.atStart);
        EXPECT_TRUE(hold.isHeld());
        for (std::size_t i = 0; i < c.phases.size(); ++i) {
            hold.phaseChanged(c.phases[i]);
            EXPECT_EQ(hold.isHeld(), c.held[i]) << i;
        }
        // The callback must have run exactly when the last phase ended the hold.
        EXPECT_EQ(ended, c.held.back() ? 0 : 1);
    }
}

TEST(SyncHoldTest, SixtySecondsEndTheHoldInAnyCase)
{
    VirtualClock clock;
    int ended = 0;
    SyncHold hold(clock, SyncPhase::idle, [&] { ++ended; });
    // Starting in error uses up the first entry, yet the hold lasts until the time is up.
    hold.start(SyncPhase::error);
    clock.advance(59s);
    EXPECT_TRUE(hold.isHeld());
    clock.advance(1s);
    EXPECT_FALSE(hold.isHeld());
    EXPECT_EQ(ended, 1);
    // Leaving error and entering it again would be the second entry, but the hold is already over
    // and must not report its end twice.
    hold.phaseChanged(SyncPhase::idle);
    hold.phaseChanged(SyncPhase::error);
    EXPECT_EQ(ended, 1);
}
