/*
 * Checks that the stored role of the bound user follows the member document of the bound band. A
 * test writes a document into the in-memory remote world, the mirror hears of it through the
 * device's member store, and the new role is read back from the database. Time is virtual, so a
 * retry happens only when the test advances the clock, and settle() has to run before results are
 * read.
 */
#include "band_rules/own_role_mirror.h"
#include "common/log.h"
#include "data/repository/first_value.h"
#include "data/repository/local_identity.h"
#include "data/sqlite_repositories.h"
#include "fakes/memory_remote_world.h"
#include "fakes/virtual_clock.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The order of the fields matters: each is built from those above it and destroyed before them.
// The mirror goes before its store, and the sink before the list its lambda writes to.
struct OwnRoleMirrorTest : ::testing::Test {
    VirtualClock clock;
    LocalIdentity identity;
    std::unique_ptr<AppDatabase> database = AppDatabase::inMemory(clock);
    SqliteRepositories repositories{*database, clock, identity};
    MembershipRepository &memberships = repositories.memberships();
    MemoryRemoteWorld world{clock};
    MemoryRemoteWorld::Device &device = world.addDevice("laptop");
    std::unique_ptr<RemoteMemberStore> store = device.memberStore();
    OwnRoleMirror mirror{*store, memberships, clock};
    QStringList logged;
    ScopedLogSink sink{[this](LogChannel, const QString &line) { logged << line; }};

    static BandMemberInfo member(const QString &uid, const QString &role)
    {
        return BandMemberInfo({.uid = uid, .displayName = uid, .role = role, .joinedAt = std::nullopt, .lastSyncedAt = std::nullopt,
                               .previousUids = {}});
    }

    // One step may start another in the database or the event loop, so several rounds give each
    // its turn. Advancing by 0ms moves no time, so settling never brings a later retry nearer.
    void settle()
    {
        for (int i = 0; i < 10; ++i) {
            clock.advance(0ms);
            awaitTask(database->run([](DbSession &) {}));
            processPendingEvents();
        }
    }

    // A user without a row also reads as Member, so the tests create the rows first.
    MembershipRole role(const QString &band, const QString &uid)
    {
        for (const Membership &row : awaitTask(firstValue(memberships.watchAll(band))))
            if (row.userId() == uid)
                return row.role();
        return MembershipRole::Member;
    }
};

} // namespace

TEST_F(OwnRoleMirrorTest, KeepsTheOwnRowsRoleEqualToTheMemberDocument)
{
    awaitTask(memberships.create("b1", "u1", "Me", MembershipRole::Member, "u1"));
    awaitTask(memberships.create("b1", "u2", "You", MembershipRole::Member, "u2"));
    world.putMember("b1", member("u1", "leader"));
    world.putMember("b1", member("u2", "leader"));
    mirror.bind("b1", "u1");
    settle();
    EXPECT_EQ(role("b1", "u1"), MembershipRole::Leader);
    EXPECT_EQ(role("b1", "u2"), MembershipRole::Member) << "only the own row";
    EXPECT_TRUE(logged.contains("Own role in b1 is now leader"));

    world.putMember("b1", member("u1", "owner"));
    settle();
    EXPECT_EQ(role("b1", "u1"), MembershipRole::Member) << "an unknown role text reads as member";

    mirror.bind(std::nullopt, std::nullopt);
    // The stored role is Member by now, so a mirror still listening would show Contributor.
    world.putMember("b1", member("u1", "contributor"));
    settle();
    EXPECT_EQ(role("b1", "u1"), MembershipRole::Member) << "unbound, nothing follows";
    EXPECT_EQ(device.openListens(), 0);
}

TEST_F(OwnRoleMirrorTest, ARosterFailureRetriesAfterThirtySecondsWhileTheBindingStays)
{
    awaitTask(memberships.create("b1", "u1", "Me", MembershipRole::Member, "u1"));
    awaitTask(memberships.create("b2", "u1", "Me", MembershipRole::Member, "u1"));
    mirror.bind("b1", "u1");
    settle();
    device.failMemberListens("UNAVAILABLE: roster");
    settle();
    EXPECT_TRUE(logged.contains("Own role roster listener failed (b1): UNAVAILABLE: roster"));
    EXPECT_EQ(device.openMemberListens(), 0);
    // Written while no listener is open, so the role can arrive only through the retry: nothing at
    // 29 seconds, then Leader at 29 + 1 = 30.
    world.putMember("b1", member("u1", "leader"));
    clock.advance(29s);
    settle();
    EXPECT_EQ(role("b1", "u1"), MembershipRole::Member);
    clock.advance(1s);
    settle();
    EXPECT_EQ(role("b1", "u1"), MembershipRole::Leader);

    // Bound to another band before the retry: the old band is not listened to again.
    device.failMemberListens("UNAVAILABLE: roster");
    mirror.bind("b2", "u1");
    world.putMember("b2", member("u1", "contributor"));
    clock.advance(30s);
    settle();
    // The stored role in b1 is still Leader, so a listener wrongly reopened there would turn it to
    // Member.
    world.putMember("b1", member("u1", "member"));
    settle();
    EXPECT_EQ(device.openMemberListens(), 1);
    EXPECT_EQ(role("b2", "u1"), MembershipRole::Contributor);
    EXPECT_EQ(role("b1", "u1"), MembershipRole::Leader);
}
