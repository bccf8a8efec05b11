#include "sync_fixture.h"

using namespace std::chrono_literals;

namespace {

struct SyncEnginePushTest : SyncFixture {
    SyncDevice &laptop = addDevice("laptop", "u1");
    SyncEngine &songs() { return laptop.engines().songs(); }
    SyncPhase phase() { return laptop.status().phase(); }
};

} // namespace

TEST_F(SyncEnginePushTest, StartingPushesRowsLeftPendingAndAPushWithoutWorkKeepsTheCredit)
{
    const Song song = createSong(laptop, "Intro");
    laptop.startEngines();
    songs().start(); // a second start subscribes nothing more
    settle();
    EXPECT_EQ(laptop.network().openListens(), 3) << "one listen per kind";
    ASSERT_TRUE(cloudSong(song.id()));
    EXPECT_EQ((*cloudSong(song.id()))["title"], "Intro");
    EXPECT_EQ(pendingSongs(laptop), 0);
    EXPECT_EQ(phase(), SyncPhase::idle);
    EXPECT_TRUE(laptop.status().lastSyncedAt());

    clock.advance(2s);
    updateSong(laptop, laptop.library().song(song.id()), {.title = QString("Intro (live)")});
    settle();
    const Json pushed = laptop.network().pushedFields().back();
    EXPECT_EQ(pushed, (Json{{"title", "Intro (live)"}, {"updatedAt", (song.updatedAt().toSecsSinceEpoch() + 2) * 1000}}))
        << "a title is no work: the document keeps its credit";
    EXPECT_EQ(pendingSongs(laptop), 0) << "the read-back matched on updatedAt alone";

    clock.advance(2s);
    updateSong(laptop, laptop.library().song(song.id()), {.chordproBody = QString("[G]new"), .updatedBy = QString("u1")});
    settle();
    EXPECT_TRUE(laptop.network().pushedFields().back().contains("updatedBy")) << "a chart is work";
}

TEST_F(SyncEnginePushTest, AReadBackHoldingAnotherWriteKeepsTheRowPendingAndPushesAgainThirtySecondsLater)
{
    laptop.network().setLatency([] { return 100ms; });
    laptop.startEngines();
    settle();
    advance(200ms, 10ms);
    const Song song = createSong(laptop, "Intro");
    // Read at 200 ms, written at 300 ms; an older write of someone else lands before the read-back.
    advance(350ms, 10ms);
    ASSERT_TRUE(cloudSong(song.id()));
    world.writeDocument(kBand, "songs", song.id(), Json{{"updatedAt", 1'000}, {"updatedBy", "u2"}});
    advance(1s, 10ms);
    EXPECT_EQ(phase(), SyncPhase::error);
    EXPECT_EQ(laptop.status().message(), kSyncRejectedMessage);
    EXPECT_TRUE(loggedLine("Sync error (b1): push of " + song.id() + " was not acknowledged server-side (rejected write)"));
    EXPECT_EQ(pendingSongs(laptop), 1);
    const int pushes = laptop.network().pushCount();

    advance(28s);
    EXPECT_EQ(laptop.network().pushCount(), pushes);
    advance(2s);
    EXPECT_EQ(laptop.network().pushCount(), pushes + 1);
    EXPECT_EQ(pendingSongs(laptop), 0);
    EXPECT_EQ(phase(), SyncPhase::idle);
    EXPECT_EQ((*cloudSong(song.id()))["updatedAt"], laptop.library().songFields(song.id())["updatedAt"]);
}

TEST_F(SyncEnginePushTest, AHungWriteBegunOnlineFailsAfterTwoMinutesAndOneBegunOfflineWaitsForTheConnection)
{
    laptop.startEngines();
    settle();
    laptop.network().hangNextPushes(1);
    const Song song = createSong(laptop, "Intro");
    settle();
    advance(119s);
    EXPECT_NE(phase(), SyncPhase::error);
    advance(1s);
    EXPECT_EQ(phase(), SyncPhase::error);
    EXPECT_EQ(laptop.status().message(), kSyncUnfinishedMessage);
    EXPECT_TRUE(loggedLine("Sync error (b1): push write for " + song.id() + " did not resolve within 2 minutes"));
    advance(30s);
    EXPECT_EQ(pendingSongs(laptop), 0) << "retried 30 seconds later";

    // Offline now: a write begun while the cache serves waits as long as it takes.
    laptop.network().setOnline(false);
    settle();
    EXPECT_EQ(phase(), SyncPhase::offline);
    const Song offlineSong = createSong(laptop, "Outro");
    advance(10min, 10s);
    EXPECT_EQ(phase(), SyncPhase::offline);
    EXPECT_FALSE(cloudSong(offlineSong.id()));
    laptop.network().setOnline(true);
    settle();
    EXPECT_TRUE(cloudSong(offlineSong.id()));
    EXPECT_EQ(pendingSongs(laptop), 0);
    EXPECT_EQ(phase(), SyncPhase::idle);
}

TEST_F(SyncEnginePushTest, CacheOnlySnapshotsGoOfflineAfterTheGraceWithAnOwnPendingWriteElseAtOnce)
{
    laptop.startEngines();
    settle();
    laptop.network().serveCacheSnapshot(true);
    advance(29s);
    EXPECT_NE(phase(), SyncPhase::offline) << "the device's own write may still be on its way";
    advance(1s);
    EXPECT_EQ(phase(), SyncPhase::offline);
    EXPECT_TRUE(loggedLine("Sync connectivity (b1/MemoryEntityStore): OFFLINE - serving cache for the whole grace window"));

    // A server snapshot brings it back at once, and ends a grace under way.
    laptop.network().serveServerSnapshot();
    settle();
    EXPECT_EQ(phase(), SyncPhase::idle);
    laptop.network().serveCacheSnapshot(true);
    settle();
    laptop.network().serveServerSnapshot();
    advance(40s);
    EXPECT_EQ(phase(), SyncPhase::idle);

    laptop.network().serveCacheSnapshot(false);
    settle();
    EXPECT_EQ(phase(), SyncPhase::offline) << "a cache without own writes means offline at once";
}

TEST_F(SyncEnginePushTest, AStopDuringAPushDropsItsResultAndTheNextStartPushesAgain)
{
    laptop.network().setLatency([] { return 100ms; });
    laptop.startEngines();
    advance(1s, 10ms);
    const Song song = createSong(laptop, "Intro");
    // Read at 200 ms, written at 300 ms, answered at 400 ms.
    advance(350ms, 10ms);
    laptop.engines().stop();
    advance(1s, 10ms);
    EXPECT_TRUE(cloudSong(song.id())) << "the write had left";
    EXPECT_EQ(pendingSongs(laptop), 1) << "but its answer came after the stop";
    EXPECT_EQ(phase(), SyncPhase::idle);
    EXPECT_FALSE(loggedLine("Sync error"));

    laptop.engines().start();
    advance(1s, 10ms);
    EXPECT_EQ(pendingSongs(laptop), 0);
}

TEST_F(SyncEnginePushTest, ARowEditedDuringItsPushIsPushedAgainWithoutAnotherEdit)
{
    laptop.network().setLatency([] { return 100ms; });
    laptop.startEngines();
    advance(1s, 10ms);
    const Song song = createSong(laptop, "Intro");
    advance(30ms, 10ms);
    updateSong(laptop, laptop.library().song(song.id()), {.title = QString("Intro (edited)")});
    advance(2s, 10ms);
    EXPECT_EQ(laptop.network().pushCount(), 2);
    EXPECT_EQ((*cloudSong(song.id()))["title"], "Intro (edited)");
    EXPECT_EQ(pendingSongs(laptop), 0);
}
