/*
 * Runs one device's sync engines against a simulated world on a virtual clock, and checks what
 * goes on around the syncing: restarts when the account changes, the mirroring of the account's
 * own role into its local row, the last-synced stamp on its member document, and the mark on a
 * band whose sync failed. A test puts member documents into the world, starts the engines, then
 * changes the account, the data or the time. It settles before it reads, since the engines answer
 * in queued work. Roles are read from the device's repositories and stamps from the world, so each
 * is checked where it ends up.
 */
#include "data/repository/membership_repository.h"
#include "sync_fixture.h"

using namespace std::chrono_literals;

namespace {

struct BandSyncEnginesTest : SyncFixture {
    SyncDevice &laptop = addDevice("laptop", "u1");

    // The last-synced time starts empty, so a stamp found later was written during the test.
    static BandMemberInfo member(const QString &uid, const QString &role)
    {
        return BandMemberInfo({.uid = uid, .displayName = uid, .role = role, .joinedAt = std::nullopt, .lastSyncedAt = std::nullopt,
                               .previousUids = {}});
    }

    // Takes the first list the watch gives, which is enough to read the rows once. A missing row
    // is recorded as a failure before Member is returned, so a test that expects Member cannot
    // pass by accident.
    MembershipRole localRole(const QString &uid)
    {
        for (const Membership &row : awaitTask(firstValue(laptop.repositories().memberships().watchAll(kBand))))
            if (row.userId() == uid)
                return row.role();
        ADD_FAILURE() << "no row for " << uid.toStdString();
        return MembershipRole::Member;
    }

    // Empty both for a member without a stamp and for one without a document, so a test must put
    // the document first.
    std::optional<QDateTime> stampOf(const QString &uid)
    {
        for (const BandMemberInfo &info : world.members(kBand))
            if (info.uid() == uid)
                return info.lastSyncedAt();
        return std::nullopt;
    }

    // A change from the band that completes a sync.
    void bandChange(const QString &id)
    {
        // The author is u2, so on a laptop signed in as u1 the change reads as someone else's.
        world.writeDocument(kBand, "setlists", id, Json{{"name", "Set"}, {"updatedAt", clock.nowUtcMillis()}, {"updatedBy", "u2"}});
        settle();
    }
};

} // namespace

TEST_F(BandSyncEnginesTest, AnAccountSwitchRestartsTheEnginesUnderTheNewAccountAndRebindsTheRoleMirror)
{
    auto &memberships = laptop.repositories().memberships();
    // Both rows start as Member while the world's documents say leader and contributor, so a row
    // that differs later was changed by the mirror.
    awaitTask(memberships.create(kBand, "u1", "One", MembershipRole::Member, "u1"));
    awaitTask(memberships.create(kBand, "u2", "Two", MembershipRole::Member, "u2"));
    world.putMember(kBand, member("u1", "leader"));
    world.putMember(kBand, member("u2", "contributor"));
    laptop.startEngines();
    settle();
    EXPECT_EQ(localRole("u1"), MembershipRole::Leader);
    EXPECT_EQ(localRole("u2"), MembershipRole::Member) << "the mirror follows the signed-in account only";
    EXPECT_TRUE(loggedLine("Own role in b1 is now leader"));
    // Counts the listens ever opened. Three are open before and after a restart, so only this
    // total can tell a restart from engines that kept running.
    const int listens = laptop.network().listensOpened();

    // The identity changes before the auth event, so whatever restarts on that event already finds
    // u2.
    laptop.identity().setUid(QStringLiteral("u2"));
    laptop.auth().setUser(FakeAuthService::user("u2"));
    settle();
    EXPECT_EQ(laptop.network().listensOpened(), listens + 3) << "three engines listen afresh under the new account";
    EXPECT_EQ(laptop.network().openListens(), 3);
    EXPECT_EQ(localRole("u2"), MembershipRole::Contributor);

    // Held by the launch guard, a switch leaves the engines stopped.
    laptop.engines().bindAuth(laptop.auth(), [] { return true; });
    // With the engines stopped first, a restart that slipped past the guard would show in both
    // counts below.
    laptop.engines().stop();
    settle();
    laptop.auth().setUser(FakeAuthService::user("u3"));
    settle();
    EXPECT_EQ(laptop.network().openListens(), 0);
    EXPECT_EQ(laptop.network().listensOpened(), listens + 3);
}

TEST_F(BandSyncEnginesTest, SigningOutStopsTheEnginesAndCancelsAnArmedStamp)
{
    world.putMember(kBand, member("u1", "leader"));
    laptop.startEngines();
    settle();
    const std::optional<QDateTime> first = stampOf("u1");
    ASSERT_TRUE(first) << "the first settle after sign-in stamps once";
    advance(10s);
    bandChange("l1"); // arms the next stamp, due in 290 seconds
    laptop.auth().setUser(std::nullopt);
    settle();
    EXPECT_EQ(laptop.network().openListens(), 0);
    // These 300 seconds run past the 290 left on the armed stamp, so an unchanged value means it
    // was cancelled and not just still waiting.
    advance(5min);
    EXPECT_EQ(stampOf("u1"), first);
}

TEST_F(BandSyncEnginesTest, CompletedSyncsStampAtOnceThenAtMostEveryFiveMinutes)
{
    world.putMember(kBand, member("u1", "leader"));
    laptop.startEngines();
    settle();
    const QDateTime first = *stampOf("u1");
    EXPECT_EQ(first.toMSecsSinceEpoch(), clock.nowUtcMillis());

    advance(10s);
    bandChange("l1");
    EXPECT_EQ(stampOf("u1"), first) << "within five minutes of the last stamp";
    advance(20s);
    bandChange("l2"); // a third completion adds no second timer
    // 10 + 20 + 269 = 299 seconds after the first stamp, one short of the limit. The next second
    // brings the stamp due at 300, counted from the last stamp and not from either completion.
    advance(269s);
    EXPECT_EQ(stampOf("u1"), first);
    advance(1s);
    EXPECT_EQ(stampOf("u1")->toMSecsSinceEpoch(), first.toMSecsSinceEpoch() + 300'000);
    advance(10min);
    EXPECT_EQ(stampOf("u1")->toMSecsSinceEpoch(), first.toMSecsSinceEpoch() + 300'000) << "no completion, no stamp";

    // A completion while another engine is offline records the time but stamps nothing.
    laptop.network().serveCacheSnapshot(false);
    settle();
    // The last stamp is ten minutes old by now, so the five-minute limit cannot be what holds this
    // one back.
    bandChange("l3");
    EXPECT_EQ(stampOf("u1")->toMSecsSinceEpoch(), first.toMSecsSinceEpoch() + 300'000);
}

TEST_F(BandSyncEnginesTest, AnErrorMarksTheBandFailedAndTheNextCompletedSyncClearsIt)
{
    laptop.startEngines();
    settle();
    // The text "yesterday" is no valid time, so this song cannot be decoded and the songs engine
    // reports an error.
    laptop.network().deliver("songs", {DocumentEntry{"bad", Json{{"updatedAt", "yesterday"}}}});
    settle();
    EXPECT_TRUE(laptop.failedBands().contains(kBand));
    // The mark is saved in the settings as well as held in memory; with one failed band the saved
    // text is just its id.
    EXPECT_EQ(awaitTask(laptop.repositories().settings().get("syncFailedBandIds")), QString(kBand));
    clock.advance(1s);
    // The same document arrives again in a readable form, which lets the sync complete and clear
    // the mark.
    laptop.network().deliver("songs", {DocumentEntry{"bad", Json{{"title", "Mended"}, {"updatedAt", 1'700'000'000'000}}}});
    settle();
    EXPECT_FALSE(laptop.failedBands().contains(kBand));
}
