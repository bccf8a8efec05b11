#include "sync_fixture.h"

#include <deque>

using namespace std::chrono_literals;

namespace {

struct SyncEnginePushTest : SyncFixture {
    SyncDevice &laptop = addDevice("laptop", "u1");
    SyncEngine &songs() { return laptop.engines().songs(); }
    SyncPhase phase() { return laptop.status().phase(); }

    // A song the laptop made and the cloud holds, nothing pending.
    Song syncedSong()
    {
        laptop.startEngines();
        settle();
        const Song song = createSong(laptop, "Intro");
        settle();
        EXPECT_EQ(pendingSongs(laptop), 0);
        return song;
    }

    // From now on, a hop sent between `from` and `to` milliseconds later takes half a second; every
    // other hop 10 ms.
    void slowHopsBetween(qint64 from, qint64 to)
    {
        const qint64 start = clock.nowUtcMillis();
        laptop.network().setLatency([this, start, from, to] {
            const qint64 elapsed = clock.nowUtcMillis() - start;
            return elapsed >= from && elapsed < to ? 500ms : 10ms;
        });
    }

    // Offline, the laptop saves an artist a while later, then reconnects long enough to push it.
    void saveArtistOfflineThenReconnect(const Song &song)
    {
        advance(3s);
        updateSong(laptop, laptop.library().song(song.id()), {.artist = QString("Artist (live)")});
        laptop.network().setOnline(true);
        advance(40s, 100ms);
    }

    // The bandmate's title stands in the cloud and on the laptop beside the laptop's artist.
    void expectBandTitleBesideLaptopArtist(const Song &song, const char *title)
    {
        EXPECT_EQ((*cloudSong(song.id()))["title"], title);
        EXPECT_EQ((*cloudSong(song.id()))["artist"], "Artist (live)");
        EXPECT_EQ(laptop.library().song(song.id()).title(), title);
        EXPECT_EQ(pendingSongs(laptop), 0);
    }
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
    // Small steps: a database answer that comes after its step's timers is delivered at the step's end.
    advance(2s, 10ms);
    EXPECT_EQ(laptop.network().pushCount(), pushes + 1);
    EXPECT_EQ(pendingSongs(laptop), 0);
    EXPECT_EQ(phase(), SyncPhase::idle);
    EXPECT_EQ((*cloudSong(song.id()))["updatedAt"], laptop.library().songFields(song.id())["updatedAt"]);
}

TEST_F(SyncEnginePushTest, ATitleWrittenOverBeforeItsReadBackDoesNotComeBackWithAnEditMadeMeanwhile)
{
    const Song song = syncedSong();
    // From now on the laptop hears of the cloud only through its pushes, for half a minute.
    laptop.network().failDocumentListens("UNAVAILABLE: stream reset");
    laptop.network().setLatency([] { return 1000ms; });
    clock.advance(1s);
    updateSong(laptop, laptop.library().song(song.id()), {.title = QString("Intro (laptop)")});
    advance(3500ms, 10ms);
    ASSERT_EQ((*cloudSong(song.id()))["title"], "Intro (laptop)");
    // A bandmate who saw the laptop's title replaces it; then, before the laptop reads its write
    // back, an edit of another field makes the laptop's row the newer one.
    world.writeDocument(kBand, "songs", song.id(), Json{{"title", "Intro (band)"}, {"updatedAt", clock.nowUtcMillis()}, {"updatedBy", "u2"}});
    clock.advance(1s);
    updateSong(laptop, laptop.library().song(song.id()), {.artist = QString("Artist (live)")});
    advance(40s, 100ms);

    EXPECT_TRUE(loggedLine("Sync error (b1): push of " + song.id() + " was not acknowledged server-side (rejected write)"));
    EXPECT_EQ((*cloudSong(song.id()))["title"], "Intro (band)") << "the laptop's title was replaced after it landed";
    EXPECT_EQ((*cloudSong(song.id()))["artist"], "Artist (live)");
    EXPECT_EQ(laptop.library().song(song.id()).title(), "Intro (band)");
    EXPECT_EQ(pendingSongs(laptop), 0);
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

// A new song's first push, sent before the engines restart, lands after the restarted push read no
// document: what arrives is the row's own older version, and the save made since stays whole.
TEST_F(SyncEnginePushTest, AnEarlierPushLandingAfterARestartedPushReadNothingBringsNoOlderValueBack)
{
    SyncDevice &phone = addDevice("phone", "u2");
    // Hops take 100 ms, but for the first hop of each write: 1 s for the first, 2 s for the second.
    laptop.network().setLatency([&network = laptop.network(), pushesSeen = 0]() mutable {
        const int pushes = network.pushCount();
        if (pushes == std::exchange(pushesSeen, pushes))
            return std::chrono::milliseconds(100ms);
        return pushes == 1 ? std::chrono::milliseconds(1s) : pushes == 2 ? std::chrono::milliseconds(2s) : std::chrono::milliseconds(100ms);
    });
    laptop.startEngines();
    phone.startEngines();
    advance(1s);
    laptop.network().setOnline(false);
    advance(1s);
    const Song song = createSong(laptop, "Intro");
    advance(2s);
    updateSong(laptop, laptop.library().song(song.id()), {.title = QString("Intro (live)"), .chordproBody = QString("[G]mine"), .updatedBy = QString("u1")});
    advance(1s);

    laptop.network().setOnline(true);
    advance(300ms, 10ms);
    ASSERT_EQ(laptop.network().pushCount(), 1) << "the first push read nothing and wrote the song as it was created";
    laptop.dropEngines();
    settle();
    laptop.startEngines();
    advance(500ms, 10ms);
    ASSERT_FALSE(cloudSong(song.id())) << "the restarted push read nothing either";
    advance(10s);

    EXPECT_EQ((*cloudSong(song.id()))["title"], "Intro (live)");
    for (SyncDevice *device : {&laptop, &phone}) {
        SCOPED_TRACE(device->network().name().toStdString());
        const Song stored = device->library().song(song.id());
        EXPECT_EQ(stored.title(), "Intro (live)");
        EXPECT_EQ(stored.chordproBody(), "[G]mine");
        EXPECT_EQ(liveSongs(*device).size(), 1u) << "no conflicted copy of the row's own save";
        EXPECT_EQ(pendingSongs(*device), 0);
    }
}

// A synced song's push, sent before the engines restart, lands late: after the restarted push read
// the song's earlier version, so its own write is refused. A bandmate's title replaces the landed
// one at once, and the laptop, offline, edits the artist before it meets the bandmate's title.
TEST_F(SyncEnginePushTest, ALandedPushSentBeforeARestartIsNotWonBackOverTheTitleThatReplacedIt)
{
    const Song song = syncedSong();
    const qint64 start = clock.nowUtcMillis();
    // The first push's write travels for 5 s; from its landing on, hops take 2 s; before, 10 ms.
    const auto scripted = std::make_shared<std::deque<std::chrono::milliseconds>>(std::deque<std::chrono::milliseconds>{10ms, 10ms, 5000ms});
    laptop.network().setLatency([this, start, scripted] {
        if (scripted->empty())
            return clock.nowUtcMillis() - start >= 5'000 ? std::chrono::milliseconds(2s) : std::chrono::milliseconds(10ms);
        const std::chrono::milliseconds hop = scripted->front();
        scripted->pop_front();
        return hop;
    });
    updateSong(laptop, laptop.library().song(song.id()), {.title = QString("Intro (laptop)")});
    advance(100ms, 10ms);
    laptop.dropEngines();
    settle();
    laptop.startEngines();
    advance(5s, 10ms);
    ASSERT_EQ((*cloudSong(song.id()))["title"], "Intro (laptop)") << "the first push landed";
    world.writeDocument(kBand, "songs", song.id(),
                        Json{{"title", "Intro (band)"}, {"updatedAt", clock.nowUtcMillis()}, {"updatedBy", "u2"}});
    laptop.network().setOnline(false);
    saveArtistOfflineThenReconnect(song);

    expectBandTitleBesideLaptopArtist(song, "Intro (band)");
}

// The laptop's title is refused before the engines restart and once after; a bandmate then changes
// another field. The title the bandmate's write left as it was stays the laptop's.
TEST_F(SyncEnginePushTest, ATitleRefusedBeforeARestartOutlivesABandmatesChangeOfAnotherField)
{
    const Song song = syncedSong();
    laptop.network().refuseNextPushes(2);
    updateSong(laptop, laptop.library().song(song.id()), {.title = QString("Intro (laptop)")});
    advance(1s);
    laptop.dropEngines();
    settle();
    laptop.startEngines();
    advance(1s);
    ASSERT_EQ(laptop.network().pushCount(), 3) << "the song, and the title twice";
    world.writeDocument(kBand, "songs", song.id(), Json{{"artist", "Band"}, {"updatedAt", clock.nowUtcMillis()}, {"updatedBy", "u2"}});
    advance(40s);

    EXPECT_EQ((*cloudSong(song.id()))["title"], "Intro (laptop)");
    EXPECT_EQ((*cloudSong(song.id()))["artist"], "Band");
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

// A bandmate's newer title lands between the push's read and its write, and the listen merges it
// before the write is turned away: the row is done. A sweep run meanwhile (a song of another band
// saved re-counts this band's pending rows) must not leave the status saying a push is under way:
// only another song's refused title waits, for its retry.
TEST_F(SyncEnginePushTest, ARowMergedWhileItsPushMeetsANewerVersionLeavesNoSyncingStatusBehind)
{
    const Song song = syncedSong();
    const Song refused = createSong(laptop, "Outro");
    settle();
    laptop.network().refuseNextPushes(1);
    updateSong(laptop, laptop.library().song(refused.id()), {.title = QString("Outro (live)")});
    settle();
    ASSERT_EQ(phase(), SyncPhase::error);

    // Read at 100 ms and answered at 200 ms, written at 300 ms and answered at 400 ms; the
    // bandmate's title lands at 150 ms and is heard at 250 ms.
    laptop.network().setLatency([] { return 100ms; });
    const qint64 start = clock.nowUtcMillis();
    updateSong(laptop, laptop.library().song(song.id()), {.title = QString("Intro (laptop)")});
    advance(150ms, 10ms);
    world.writeDocument(kBand, "songs", song.id(), Json{{"title", "Intro (band)"}, {"updatedAt", start + 2'000}, {"updatedBy", "u2"}});
    advance(150ms, 10ms);
    ASSERT_EQ(laptop.library().song(song.id()).title(), "Intro (band)");
    awaitTask(laptop.repositories().songs().create({.bandId = "b2", .updatedBy = "u1", .details = {.title = "Elsewhere"}}));
    advance(1s, 10ms);
    EXPECT_EQ(pendingSongs(laptop), 1) << "the refused title";
    EXPECT_EQ(phase(), SyncPhase::error) << "nothing is under way";

    advance(30s, 100ms);
    EXPECT_EQ(pendingSongs(laptop), 0);
    EXPECT_EQ(phase(), SyncPhase::idle);
}

TEST_F(SyncEnginePushTest, ALibraryLargerThanThePushesInFlightGoesInTurnsPastRowsWhosePushesFail)
{
    const int songCount = int(SyncEngine::kMaxPushesInFlight) + 40;
    for (int i = 0; i < songCount; ++i)
        createSong(laptop, QStringLiteral("Song %1").arg(i));
    laptop.network().setLatency([] { return 100ms; });
    // The first turn's writes are refused when they arrive.
    laptop.network().refuseNextPushes(int(SyncEngine::kMaxPushesInFlight));
    laptop.startEngines();
    advance(350ms, 10ms);
    EXPECT_EQ(laptop.network().pushCount(), SyncEngine::kMaxPushesInFlight) << "no more rows go at once";

    // Failed, they wait for the retry and leave the room to the rest.
    advance(3s, 10ms);
    EXPECT_EQ(phase(), SyncPhase::error);
    EXPECT_EQ(pendingSongs(laptop), SyncEngine::kMaxPushesInFlight);
    EXPECT_EQ(world.documents(kBand, "songs").size(), 40u);

    advance(30s, 100ms);
    EXPECT_EQ(pendingSongs(laptop), 0) << "retried 30 seconds later";
    EXPECT_EQ(world.documents(kBand, "songs").size(), std::size_t(songCount));
    EXPECT_EQ(phase(), SyncPhase::idle);
}

TEST_F(SyncEnginePushTest, APushsOwnReadOlderThanWhatTheListenBroughtMeanwhileBringsNothingBack)
{
    const Song song = syncedSong();
    const qint64 start = clock.nowUtcMillis();
    // The answer to the push's first read (served at 10 ms) takes half a second.
    slowHopsBetween(5, 50);
    world.writeDocument(kBand, "songs", song.id(), Json{{"title", "Intro (band)"}, {"updatedAt", start + 1'000}, {"updatedBy", "u2"}});
    updateSong(laptop, laptop.library().song(song.id()), {.chordproBody = QString("[G]mine"), .updatedBy = QString("u1")});
    advance(100ms, 1ms);
    // A later title reaches the laptop through the listen before the read's answer does.
    world.writeDocument(kBand, "songs", song.id(), Json{{"title", "Intro (final)"}, {"updatedAt", start + 2'000}, {"updatedBy", "u2"}});
    advance(2s, 10ms);

    EXPECT_EQ(laptop.library().song(song.id()).title(), "Intro (final)") << "the older read must not bring back the replaced title";
    EXPECT_EQ((*cloudSong(song.id()))["title"], "Intro (final)");
    EXPECT_EQ((*cloudSong(song.id()))["chordproBody"], "[G]mine") << "the row the merge left pending is pushed without another edit";
    EXPECT_EQ(pendingSongs(laptop), 0);
    EXPECT_EQ(phase(), SyncPhase::idle);
}

// The laptop's title lands and a bandmate replaces it; the listen brings the bandmate's title before
// the laptop's read-back answers. That title stays the one the laptop last agreed on: taken as the
// laptop's own, the bandmate's next title would lose to it with the laptop's next edit.
TEST_F(SyncEnginePushTest, ATitleReplacedWhileItsReadBackTravelsIsNotTakenBackByALaterEdit)
{
    const Song song = syncedSong();
    const qint64 start = clock.nowUtcMillis();
    // The answer to the read-back (read at 50 ms) takes half a second.
    slowHopsBetween(45, 55);
    updateSong(laptop, laptop.library().song(song.id()), {.title = QString("Intro (laptop)")});
    advance(100ms, 1ms);
    ASSERT_EQ((*cloudSong(song.id()))["title"], "Intro (laptop)");
    world.writeDocument(kBand, "songs", song.id(), Json{{"title", "Intro (band)"}, {"updatedAt", start + 1'000}, {"updatedBy", "u2"}});
    advance(900ms, 10ms);
    ASSERT_EQ(laptop.library().song(song.id()).title(), "Intro (band)");

    laptop.network().setOnline(false);
    world.writeDocument(kBand, "songs", song.id(), Json{{"title", "Intro (final)"}, {"updatedAt", start + 2'000}, {"updatedBy", "u2"}});
    saveArtistOfflineThenReconnect(song);

    expectBandTitleBesideLaptopArtist(song, "Intro (final)");
}

// The laptop's chart lands and a bandmate's chart replaces it, but the listen brings that only
// after the laptop saved a newer title, and before the laptop's read-back answers. The laptop's
// chart was what the bandmate replaced: the bandmate's chart stays. Until the read-back, the
// server's answer is no proof that it kept the laptop's chart, so that one is kept as a copy.
TEST_F(SyncEnginePushTest, AChartReplacedAfterItsWriteLandedDoesNotComeBackWithANewerTitle)
{
    const Song song = syncedSong();
    const qint64 start = clock.nowUtcMillis();
    // The push reads, and its write lands at 30 ms and is answered at 40 ms; the listen's news of
    // it takes 3 s, long enough to carry the bandmate's write instead; the read-back answers after 5 s.
    const auto scripted = std::make_shared<std::deque<std::chrono::milliseconds>>(
        std::deque<std::chrono::milliseconds>{10ms, 10ms, 10ms, 3000ms, 10ms, 10ms, 5000ms});
    laptop.network().setLatency([scripted] {
        if (scripted->empty())
            return std::chrono::milliseconds(10ms);
        const std::chrono::milliseconds hop = scripted->front();
        scripted->pop_front();
        return hop;
    });
    updateSong(laptop, laptop.library().song(song.id()), {.chordproBody = QString("[G]mine"), .updatedBy = QString("u1")});
    advance(100ms, 1ms);
    ASSERT_EQ((*cloudSong(song.id()))["chordproBody"], "[G]mine");
    world.writeDocument(kBand, "songs", song.id(), Json{{"chordproBody", "[D]band"}, {"updatedAt", start + 1'000}, {"updatedBy", "u2"}});
    advance(1900ms, 10ms);
    updateSong(laptop, laptop.library().song(song.id()), {.title = QString("Intro (live)")});
    advance(40s, 100ms);

    EXPECT_EQ((*cloudSong(song.id()))["chordproBody"], "[D]band");
    EXPECT_EQ((*cloudSong(song.id()))["title"], "Intro (live)");
    EXPECT_EQ(laptop.library().song(song.id()).chordproBody(), "[D]band");
    std::vector<QString> charts;
    for (const Song &kept : liveSongs(laptop))
        charts.push_back(kept.chordproBody());
    EXPECT_EQ(charts.size(), 2u);
    EXPECT_EQ(std::count(charts.begin(), charts.end(), QString("[G]mine")), 1) << "one conflicted copy of the laptop's chart";
    EXPECT_EQ(pendingSongs(laptop), 0);
}

// A push that finds its document deleted on the server, before the listen tells of it, writes the
// row whole again where no document stands, and leaves no syncing status behind.
TEST_F(SyncEnginePushTest, APushFindingItsDocumentDeletedOnTheServerWritesItsWorkWholeAgain)
{
    laptop.startEngines();
    settle();
    const Song song = createSong(laptop, "Intro");
    settle();
    // The removal travels for a second; the push's legs take 10 ms each.
    int hops = 0;
    laptop.network().setLatency([&hops] { return ++hops == 1 ? 1000ms : 10ms; });
    world.deleteDocument(kBand, "songs", song.id());
    updateSong(laptop, laptop.library().song(song.id()), {.title = QString("Intro (live)")});
    advance(200ms, 10ms);
    ASSERT_TRUE(cloudSong(song.id()));
    EXPECT_EQ((*cloudSong(song.id()))["title"], "Intro (live)");
    EXPECT_EQ((*cloudSong(song.id()))["chordproBody"], "[C]la") << "the whole row, not its change alone";

    advance(1s, 10ms);
    EXPECT_EQ(laptop.library().song(song.id()).title(), "Intro (live)");
    EXPECT_EQ(pendingSongs(laptop), 0);
    EXPECT_EQ(phase(), SyncPhase::idle);
}

// The removal of a song still to push is heard, and the engines stop before they purge the row.
// The listen tells of a removal once: the next push, finding the song gone, writes a change the
// server never took whole again, and takes the row of a save that changed nothing.
TEST_F(SyncEnginePushTest, ARemovalCutShortByAStopLeavesTheRowToThePushThatFindsItGone)
{
    struct Case {
        const char *name;
        SongChanges changes;
        bool kept;
    };
    for (const Case &c : {Case{"a title still to push", {.title = QString("Intro (live)")}, true},
                          Case{"a save that changed nothing", {}, false}}) {
        SCOPED_TRACE(c.name);
        const Song song = syncedSong();
        laptop.network().setLatency([] { return 10ms; });
        laptop.network().setOnline(false);
        updateSong(laptop, laptop.library().song(song.id()), c.changes);
        settle();
        ASSERT_EQ(pendingSongs(laptop), 1);
        world.deleteDocument(kBand, "songs", song.id());
        laptop.network().setOnline(true);
        clock.advance(10ms);
        laptop.dropEngines();
        settle();
        laptop.startEngines();
        advance(40s);

        EXPECT_EQ(awaitTask(laptop.repositories().songs().getById(song.id())).has_value(), c.kept);
        EXPECT_EQ(cloudSong(song.id()).has_value(), c.kept);
        EXPECT_EQ(pendingSongs(laptop), 0);
        EXPECT_EQ(phase(), SyncPhase::idle);
        laptop.dropEngines();
        laptop.network().setLatency([] { return 0ms; });
        settle();
    }
}

// The server deletes a new song after its first write landed and its read-back read it; the
// laptop's listen, slower, hears of the removal alone, before the read-back's answer. The song goes
// (kept, it would be synced with a document no longer there, and its next edit would wait for ever
// for a removal that has already come).
TEST_F(SyncEnginePushTest, ANewSongRemovedWhileItsReadBackIsAnsweredIsPurgedAndNothingStaysPending)
{
    // Owned by the network, which closes its listens after the test's end.
    const auto scripted = std::make_shared<std::deque<std::chrono::milliseconds>>();
    laptop.network().setLatency([scripted] {
        if (scripted->empty())
            return std::chrono::milliseconds(100ms);
        const std::chrono::milliseconds hop = scripted->front();
        scripted->pop_front();
        return hop;
    });
    laptop.startEngines();
    advance(1s, 10ms);
    const Song song = createSong(laptop, "Intro");
    // Read at 100 ms, written at 300 ms; then the listen's news of the write takes 300 ms, the
    // write's answer 100 ms, and the read-back reads at 500 ms and is answered at 700 ms.
    advance(250ms, 10ms);
    *scripted = {300ms, 100ms, 100ms, 200ms};
    advance(300ms, 10ms);
    ASSERT_TRUE(cloudSong(song.id()));
    world.deleteDocument(kBand, "songs", song.id());
    advance(70s);

    EXPECT_FALSE(awaitTask(laptop.repositories().songs().getById(song.id())));
    EXPECT_FALSE(cloudSong(song.id()));
    EXPECT_EQ(pendingSongs(laptop), 0);
    EXPECT_EQ(phase(), SyncPhase::idle);
}

// The server forgets a song's document after this device's chart edit landed on it and before its
// read-back reads it; the listen tells of the write and the loss at once, as a removal. Nothing
// shows the server holds the chart: it goes to the server again, whole, under its own song.
TEST_F(SyncEnginePushTest, AChartTheServerForgotBeforeItsReadBackGoesToTheServerAgain)
{
    const Song song = syncedSong();
    const auto scripted = std::make_shared<std::deque<std::chrono::milliseconds>>();
    laptop.network().setLatency([scripted] {
        if (scripted->empty())
            return std::chrono::milliseconds(100ms);
        const std::chrono::milliseconds hop = scripted->front();
        scripted->pop_front();
        return hop;
    });
    // Read at 100 ms, written at 300 ms; the listen's news of the write takes 300 ms, the write's
    // answer 100 ms, and the read-back reads at 500 ms and is answered at 700 ms.
    *scripted = {100ms, 100ms, 100ms, 300ms, 100ms, 100ms, 200ms};
    clock.advance(2s);
    updateSong(laptop, laptop.library().song(song.id()), {.chordproBody = QString("[G]mine"), .updatedBy = QString("u1")});
    advance(350ms, 10ms);
    ASSERT_EQ((*cloudSong(song.id()))["chordproBody"], "[G]mine");
    world.deleteDocument(kBand, "songs", song.id());
    advance(70s);

    ASSERT_TRUE(cloudSong(song.id()));
    EXPECT_EQ((*cloudSong(song.id()))["chordproBody"], "[G]mine");
    EXPECT_EQ((*cloudSong(song.id()))["title"], "Intro") << "the whole song";
    EXPECT_EQ(laptop.library().song(song.id()).chordproBody(), "[G]mine");
    EXPECT_EQ(liveSongs(laptop).size(), 1u) << "no copy: the song itself kept its chart";
    EXPECT_EQ(pendingSongs(laptop), 0);
    EXPECT_EQ(phase(), SyncPhase::idle);
}

// The listen shows this device's title write, then the document's removal by the server, while the
// write's read-back is still out; the engines stop before it answers. The removal came after the
// write, so it is taken at once: the song goes, and does not stay on the laptop for good.
TEST_F(SyncEnginePushTest, ARemovalHeardAfterTheListenShowedTheWriteOutlivesAStopBeforeTheReadBack)
{
    const Song song = syncedSong();
    const auto scripted = std::make_shared<std::deque<std::chrono::milliseconds>>();
    laptop.network().setLatency([scripted] {
        if (scripted->empty())
            return std::chrono::milliseconds(100ms);
        const std::chrono::milliseconds hop = scripted->front();
        scripted->pop_front();
        return hop;
    });
    // Written at 300 ms; the listen's news of the write takes 10 ms and the write's answer 100 ms;
    // the read-back reads only 3 s later, and the news of the removal takes 10 ms.
    *scripted = {100ms, 100ms, 100ms, 10ms, 100ms, 3s, 10ms};
    clock.advance(2s);
    updateSong(laptop, laptop.library().song(song.id()), {.title = QString("Intro (live)")});
    advance(420ms, 10ms);
    ASSERT_EQ((*cloudSong(song.id()))["title"], "Intro (live)");
    ASSERT_EQ(pendingSongs(laptop), 0) << "the listen showed the write";
    world.deleteDocument(kBand, "songs", song.id());
    advance(300ms, 10ms);
    laptop.dropEngines();
    settle();
    laptop.startEngines();
    advance(70s);

    EXPECT_FALSE(awaitTask(laptop.repositories().songs().getById(song.id())));
    EXPECT_FALSE(cloudSong(song.id()));
    EXPECT_EQ(pendingSongs(laptop), 0);
    EXPECT_EQ(phase(), SyncPhase::idle);
}

// A push that lands with its answer lost leaves the row without a base until it meets its document.
struct LostPushAnswerTest : SyncEnginePushTest {
    SyncDevice &phone = addDevice("phone", "u2");

    std::vector<QString> conflictedCopyCharts(SyncDevice &device)
    {
        std::vector<QString> charts;
        for (const Song &song : liveSongs(device)) {
            if (song.title() == "Intro (conflicted copy)")
                charts.push_back(song.chordproBody());
        }
        return charts;
    }

    // The laptop's listens are down for 30 seconds, so it hears of the write only through its pushes.
    Song createWithLostAnswer()
    {
        laptop.startEngines();
        phone.startEngines();
        settle();
        laptop.network().failDocumentListens("UNAVAILABLE: stream reset");
        laptop.network().loseNextPushAnswers(1);
        const Song song = createSong(laptop, "Intro");
        advance(1s, 100ms);
        EXPECT_TRUE(cloudSong(song.id())) << "the write landed";
        EXPECT_EQ(pendingSongs(laptop), 1) << "but the laptop does not know";
        EXPECT_EQ(phone.library().song(song.id()).chordproBody(), "[C]la");
        return song;
    }
};

TEST_F(LostPushAnswerTest, AnEditMeetsTheLandedWriteAsItsBaseAndKeepsNoCopyOfIt)
{
    const Song song = createWithLostAnswer();
    updateSong(laptop, laptop.library().song(song.id()), {.chordproBody = QString("[G]mine"), .updatedBy = QString("u1")});
    advance(40s);
    EXPECT_EQ((*cloudSong(song.id()))["chordproBody"], "[G]mine");
    EXPECT_EQ(phone.library().song(song.id()).chordproBody(), "[G]mine");
    EXPECT_EQ(pendingSongs(laptop), 0);
    for (SyncDevice *device : {&laptop, &phone})
        EXPECT_TRUE(conflictedCopyCharts(*device).empty()) << "the chart it replaced was the laptop's own landed write";
}

TEST_F(LostPushAnswerTest, AChartSavedBeforeANewerChartArrivesSurvivesAsOneCopyOnEveryDevice)
{
    const Song song = createWithLostAnswer();
    // Offline, the laptop's save waits; the phone's later chart reaches it before its push goes.
    laptop.network().setOnline(false);
    advance(1s, 100ms);
    updateSong(laptop, laptop.library().song(song.id()), {.chordproBody = QString("[G]mine"), .updatedBy = QString("u1")});
    advance(1s, 100ms);
    updateSong(phone, phone.library().song(song.id()), {.chordproBody = QString("[D]theirs"), .updatedBy = QString("u2")});
    advance(1s, 100ms);
    laptop.network().setOnline(true);
    advance(70s);

    EXPECT_EQ((*cloudSong(song.id()))["chordproBody"], "[D]theirs");
    for (SyncDevice *device : {&laptop, &phone}) {
        SCOPED_TRACE(device->network().name().toStdString());
        EXPECT_EQ(device->library().song(song.id()).chordproBody(), "[D]theirs");
        EXPECT_EQ(conflictedCopyCharts(*device), std::vector<QString>{"[G]mine"});
        EXPECT_EQ(pendingSongs(*device), 0);
    }
}

// The laptop saves a chart offline before or after the phone's newer title, and meets its landed
// write with the engines that pushed it or after they were built again (a restart forgets what
// the pushes in flight sent). Either way the phone's title and the laptop's chart both stay.
struct LostPushAnswerOrderTest : LostPushAnswerTest, ::testing::WithParamInterface<std::tuple<bool, bool>> {};

TEST_P(LostPushAnswerOrderTest, ATitleChangedOverTheLandedWriteAndAChartSavedOfflineBothStayWithoutACopy)
{
    const auto [laptopSavesFirst, restart] = GetParam();
    const Song song = createWithLostAnswer();
    laptop.network().setOnline(false);
    if (restart) {
        laptop.dropEngines();
        settle();
        laptop.startEngines();
    }
    advance(1s, 100ms);
    const auto saveChart = [&] {
        updateSong(laptop, laptop.library().song(song.id()), {.chordproBody = QString("[G]mine"), .updatedBy = QString("u1")});
        advance(1s, 100ms);
    };
    if (laptopSavesFirst)
        saveChart();
    updateSong(phone, phone.library().song(song.id()), {.title = QString("Intro (live)")});
    advance(1s, 100ms);
    if (!laptopSavesFirst)
        saveChart();
    laptop.network().setOnline(true);
    advance(70s);

    for (SyncDevice *device : {&laptop, &phone}) {
        SCOPED_TRACE(device->network().name().toStdString());
        const Song stored = device->library().song(song.id());
        EXPECT_EQ(stored.title(), "Intro (live)") << "the laptop never changed the title it pushed";
        EXPECT_EQ(stored.chordproBody(), "[G]mine") << "the chart the phone left as the laptop wrote it";
        EXPECT_TRUE(conflictedCopyCharts(*device).empty());
        EXPECT_EQ(pendingSongs(*device), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(OrdersAndRestarts, LostPushAnswerOrderTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()));

// A synced song's field that the laptop pushes, whose answer is lost, and that the phone replaces.
struct ReplacedAfterALostAnswer {
    const char *field;
    const char *laptopValue;
    const char *phoneValue;
    // The answer lost is the read-back's, else the write's own.
    bool readBackLost;
    // The laptop's next change, made after the phone's: a deletion, else a new title.
    bool thenDeletes;
};

void PrintTo(const ReplacedAfterALostAnswer &replaced, std::ostream *out)
{
    *out << replaced.field << (replaced.readBackLost ? ", read-back lost" : ", write answer lost")
         << (replaced.thenDeletes ? ", then a deletion" : ", then a title");
}

struct ReplacedAfterALostAnswerTest : LostPushAnswerTest, ::testing::WithParamInterface<ReplacedAfterALostAnswer> {
    void change(SyncDevice &device, const QString &id, const char *field, const char *value)
    {
        const Song song = device.library().song(id);
        if (QLatin1String(field) == QLatin1String("title"))
            updateSong(device, song, {.title = QString(value)});
        else
            updateSong(device, song, {.chordproBody = QString(value), .updatedBy = device.uid()});
    }
};

// The laptop hears of neither write before its next change, which is newer than the phone's: that
// change sends what it changed, never the value the phone replaced.
TEST_P(ReplacedAfterALostAnswerTest, TheLaptopsNextChangeDoesNotWriteItsReplacedValueBack)
{
    const ReplacedAfterALostAnswer &replaced = GetParam();
    laptop.startEngines();
    phone.startEngines();
    settle();
    const Song song = createSong(laptop, "Intro");
    advance(2s);
    laptop.network().failDocumentListens("UNAVAILABLE: stream reset");
    if (replaced.readBackLost)
        laptop.network().loseNextReadBacks(1);
    else
        laptop.network().loseNextPushAnswers(1);
    change(laptop, song.id(), replaced.field, replaced.laptopValue);
    advance(1s, 100ms);
    ASSERT_EQ((*cloudSong(song.id()))[replaced.field], Json(replaced.laptopValue)) << "the write landed";
    ASSERT_EQ(pendingSongs(laptop), 1) << "but the laptop does not know";
    change(phone, song.id(), replaced.field, replaced.phoneValue);
    advance(1s, 100ms);
    ASSERT_EQ((*cloudSong(song.id()))[replaced.field], Json(replaced.phoneValue));

    if (replaced.thenDeletes)
        awaitTask(laptop.repositories().songs().softDelete(song.id(), laptop.uid()));
    else
        updateSong(laptop, laptop.library().song(song.id()), {.title = QString("Intro (live)")});
    advance(70s);

    const Json cloud = *cloudSong(song.id());
    EXPECT_EQ(cloud[replaced.field], Json(replaced.phoneValue));
    if (replaced.thenDeletes)
        EXPECT_EQ(cloud["deleted"], true);
    else
        EXPECT_EQ(cloud["title"], "Intro (live)");
    for (SyncDevice *device : {&laptop, &phone}) {
        SCOPED_TRACE(device->network().name().toStdString());
        EXPECT_EQ(device->library().songFields(song.id()), cloud);
        EXPECT_EQ(pendingSongs(*device), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(FieldsFaultsAndNextChanges, ReplacedAfterALostAnswerTest,
                         ::testing::Values(ReplacedAfterALostAnswer{"title", "Intro (laptop)", "Intro (phone)", false, true},
                                           ReplacedAfterALostAnswer{"title", "Intro (laptop)", "Intro (phone)", true, true},
                                           ReplacedAfterALostAnswer{"chordproBody", "[G]laptop", "[D]phone", false, false},
                                           ReplacedAfterALostAnswer{"chordproBody", "[G]laptop", "[D]phone", true, false}));

// Two devices that both change a song's chart, where one device's push meets the other's chart
// only through its own read: one chart stays, the other survives as one conflicted copy.
struct ConcurrentChartTest : SyncEnginePushTest {
    Song startWithSyncedSong(SyncDevice &phone)
    {
        laptop.startEngines();
        phone.startEngines();
        settle();
        const Song song = createSong(laptop, "Intro");
        advance(2s);
        EXPECT_EQ(phone.library().song(song.id()).chordproBody(), "[C]la");
        return song;
    }

    void saveChart(SyncDevice &device, const Song &song, const QString &chart)
    {
        updateSong(device, device.library().song(song.id()), {.chordproBody = chart, .updatedBy = device.uid()});
    }

    void expectBothChartsKept(SyncDevice &phone, const Song &song, const QString &a, const QString &b)
    {
        const QString kept = fromStdString((*cloudSong(song.id()))["chordproBody"].get<std::string>());
        EXPECT_TRUE(kept == a || kept == b) << kept.toStdString();
        const QString replaced = kept == a ? b : a;
        for (SyncDevice *device : {&laptop, &phone}) {
            SCOPED_TRACE(device->network().name().toStdString());
            EXPECT_EQ(device->library().song(song.id()).chordproBody(), kept);
            std::vector<QString> copies;
            for (const Song &stored : liveSongs(*device)) {
                if (stored.title() == "Intro (conflicted copy)")
                    copies.push_back(stored.chordproBody());
            }
            EXPECT_EQ(copies, std::vector<QString>{replaced}) << "the chart that lost survives once";
            EXPECT_EQ(pendingSongs(*device), 0);
        }
    }
};

// Times are stored in whole seconds: two saves of one account on two devices within one second
// carry the same "updatedAt" and "updatedBy", and the push must still see the cloud's newer chart.
TEST_F(ConcurrentChartTest, AChartSavedOnAnotherDeviceOfTheAccountWithinTheSameSecondIsNotWrittenOverBlind)
{
    SyncDevice &phone = addDevice("phone", "u1");
    const Song song = startWithSyncedSong(phone);
    advance(std::chrono::milliseconds(1000 - clock.nowUtcMillis() % 1000), 1ms);
    saveChart(laptop, song, "[G]one");
    settle();
    ASSERT_EQ(phone.library().song(song.id()).chordproBody(), "[G]one");
    ASSERT_EQ(pendingSongs(phone), 0);

    // The phone hears of the laptop's next save only through its own push's read.
    phone.network().failDocumentListens("UNAVAILABLE: stream reset");
    settle();
    clock.advance(300ms);
    saveChart(laptop, song, "[A]two");
    settle();
    ASSERT_EQ((*cloudSong(song.id()))["chordproBody"], "[A]two");
    clock.advance(300ms);
    saveChart(phone, song, "[D]three");
    advance(70s);

    expectBothChartsKept(phone, song, "[A]two", "[D]three");
}

// A write names the version its push read: the laptop's chart landing between the phone's read and
// write is merged first instead of being written over unseen.
TEST_F(ConcurrentChartTest, AChartLandingBetweenAPushsReadAndWriteIsMergedFirst)
{
    SyncDevice &phone = addDevice("phone", "u2");
    const Song song = startWithSyncedSong(phone);
    phone.network().failDocumentListens("UNAVAILABLE: stream reset");
    settle();
    // Read at 100 ms, answered at 200 ms, written at 300 ms; the laptop's chart lands at 150 ms.
    phone.network().setLatency([] { return 100ms; });
    saveChart(phone, song, "[D]phone");
    advance(150ms, 10ms);
    saveChart(laptop, song, "[A]laptop");
    settle();
    ASSERT_EQ((*cloudSong(song.id()))["chordproBody"], "[A]laptop");
    advance(70s);

    expectBothChartsKept(phone, song, "[A]laptop", "[D]phone");
}

// The server answers the phone's write as accepted without keeping it, and the laptop's chart lands
// before the phone reads its write back: the phone cannot tell that from its chart landing and being
// written over, so the chart it saved survives either way.
TEST_F(ConcurrentChartTest, AChartTheServerAnsweredButDidNotKeepSurvivesTheChartThatLandedAfterIt)
{
    SyncDevice &phone = addDevice("phone", "u2");
    const Song song = startWithSyncedSong(phone);
    phone.network().failDocumentListens("UNAVAILABLE: stream reset");
    settle();
    // Read at 100 ms, answered at 200 ms, written at 300 ms (not kept), read back at 500 ms; the
    // laptop's chart lands at about 350 ms.
    phone.network().setLatency([] { return 100ms; });
    phone.network().dropNextPushes(1);
    saveChart(phone, song, "[D]phone");
    advance(350ms, 10ms);
    saveChart(laptop, song, "[A]laptop");
    settle();
    ASSERT_EQ((*cloudSong(song.id()))["chordproBody"], "[A]laptop");
    advance(70s);

    expectBothChartsKept(phone, song, "[A]laptop", "[D]phone");
}
