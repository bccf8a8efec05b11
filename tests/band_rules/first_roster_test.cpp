/*
 * Checks a one-shot read of a band's roster from a listening store: it gives the first roster, or
 * nullopt if the listen fails, and leaves no listen open either way.
 */
#include "band_rules/first_roster.h"

#include "band_rules/remote_member_store.h"
#include "fakes/memory_remote_world.h"
#include "fakes/virtual_clock.h"
#include "support/event_loop.h"
#include "support/started_task.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

struct FirstRosterTest : ::testing::Test {
    VirtualClock clock;
    MemoryRemoteWorld world{clock};
    MemoryRemoteWorld::Device &device = world.addDevice("laptop");
    std::unique_ptr<RemoteMemberStore> store = device.memberStore();

    // Time stands still while work due now and queued events take turns; five rounds let a step
    // that triggers another one complete.
    void settleRoster()
    {
        for (int i = 0; i < 5; ++i) {
            clock.advance(0ms);
            processPendingEvents();
        }
    }
};

} // namespace

TEST_F(FirstRosterTest, AnswersTheFirstRosterAndStopsListening)
{
    world.putMember("b1", BandMemberInfo({.uid = "u1", .displayName = "Lead Vocals", .role = "leader", .joinedAt = std::nullopt,
                                          .lastSyncedAt = std::nullopt, .previousUids = {}}));
    StartedTask<std::optional<std::vector<BandMemberInfo>>> roster(firstRoster(*store, "b1"));
    settleRoster();
    ASSERT_TRUE(roster.finish());
    // Two layers are checked: the task's own value, then the optional roster inside it.
    ASSERT_TRUE(roster.value()->has_value());
    ASSERT_EQ((*roster.value())->size(), 1u);
    EXPECT_EQ((*roster.value())->front().displayName(), "Lead Vocals");
    EXPECT_EQ(device.openMemberListens(), 0);
}

TEST_F(FirstRosterTest, AFailedListenAnswersNone)
{
    StartedTask<std::optional<std::vector<BandMemberInfo>>> roster(firstRoster(*store, "b1"));
    // No member was added to b1 here, but the failure must read as nullopt, not as an empty
    // roster.
    device.failMemberListens("PERMISSION_DENIED");
    settleRoster();
    ASSERT_TRUE(roster.finish());
    EXPECT_EQ(*roster.value(), std::nullopt);
    EXPECT_EQ(device.openMemberListens(), 0);
}
