#include "common/async/one_shot_signal.h"
#include "data/repository/settings_repository.h"
#include "data/repository/setlist_repository.h"
#include "data/repository/trash_retention.h"
#include "records/sync_field_maps.h"
#include "sync/remote_entity_store.h"
#include "sync/sync_engine.h"
#include "sync_fixture.h"

using namespace std::chrono_literals;

namespace {

struct SyncEnginePullTest : SyncFixture {
    SyncDevice &laptop = addDevice("laptop", "u1");
    const qint64 now = clock.nowUtcMillis();

    static Json songFields(const QString &title, Json more = Json::object())
    {
        Json fields = {{"title", toStdString(title)}, {"artist", "A"},  {"chordproBody", "[C]la"},
                       {"updatedAt", 1'700'000'000'000}, {"updatedBy", "u2"}, {"deleted", false}};
        for (auto it = more.begin(); it != more.end(); ++it)
            fields[it.key()] = it.value();
        return fields;
    }

    static DocumentEntry songDoc(const QString &id, const QString &title, Json more = Json::object())
    {
        return DocumentEntry{id, songFields(title, std::move(more))};
    }

    std::optional<Song> localSong(const QString &id) { return awaitTask(laptop.repositories().songs().getById(id)); }

    int statusReports = 0;
    Subscription reports;

    void countReports()
    {
        reports = laptop.status().subscribe([this](const SyncStatus &) { ++statusReports; });
    }
};

} // namespace

TEST_F(SyncEnginePullTest, EchoesOfThisDevicesOwnWritesAloneChangeNothing)
{
    laptop.startEngines();
    settle();
    countReports();
    const DocumentEntry echo{"s1", songFields("Echo"), true};
    laptop.network().deliver("songs", {echo});
    settle();
    EXPECT_FALSE(localSong("s1"));
    EXPECT_EQ(statusReports, 0);

    laptop.network().deliver("songs", {echo, songDoc("s2", "Real")});
    settle();
    EXPECT_FALSE(localSong("s1"));
    EXPECT_EQ(localSong("s2")->title(), "Real");
}

TEST_F(SyncEnginePullTest, ADocumentThatCannotBeReadIsQuarantinedWhileItsNeighbourApplies)
{
    laptop.startEngines();
    settle();
    laptop.network().deliver("songs", {songDoc("good", "Good"), songDoc("bad", "Bad", {{"updatedAt", "yesterday"}})});
    settle();
    EXPECT_EQ(localSong("good")->title(), "Good");
    EXPECT_FALSE(localSong("bad"));
    EXPECT_EQ(laptop.status().phase(), SyncPhase::error);
    EXPECT_EQ(laptop.status().message(), kSyncUnfinishedMessage);
    EXPECT_TRUE(loggedLine("Sync could not apply b1/bad: "));
    EXPECT_EQ(laptop.network().listensOpened(), 3) << "a batch that applied something is no failed pull";

    // A later batch that applies it clears the error.
    laptop.network().deliver("songs", {songDoc("bad", "Bad, mended")});
    settle();
    EXPECT_EQ(localSong("bad")->title(), "Bad, mended");
    EXPECT_EQ(laptop.status().phase(), SyncPhase::idle);
}

TEST_F(SyncEnginePullTest, FiveFailedPullsInARowResubscribeFiveTimesAndTheSixthWaits)
{
    world.writeDocument(kBand, "songs", "bad", songFields("Bad", {{"updatedAt", "yesterday"}}));
    laptop.startEngines();
    settle();
    const int first = laptop.network().listensOpened();
    for (int recovery = 1; recovery <= 5; ++recovery) {
        advance(30s);
        EXPECT_EQ(laptop.network().listensOpened(), first + recovery);
    }
    advance(5min);
    EXPECT_EQ(laptop.network().listensOpened(), first + 5) << "after five recoveries the engine waits for the next change";
    EXPECT_EQ(laptop.status().phase(), SyncPhase::error);

    // The next change applies, and a new failure may recover again.
    world.writeDocument(kBand, "songs", "bad", songFields("Bad, mended"));
    settle();
    EXPECT_EQ(laptop.status().phase(), SyncPhase::idle);
}

TEST_F(SyncEnginePullTest, RemoteTombstonesThisDeviceNeverHadAreKeptOnlyWhenRecent)
{
    awaitTask(laptop.repositories().settings().set("sync.cloud_trash_cutoff", QString::number(now - qint64(30) * 24 * 3600 * 1000)));
    awaitTask(recordPurgeReceipts(laptop.repositories().settings(), clock, kBand, {"purged"}));
    laptop.startEngines();
    settle();
    const qint64 day = qint64(24) * 3600 * 1000;
    laptop.network().deliver("songs", {
                                          songDoc("recent", "Recent", {{"deleted", true}, {"updatedAt", now - day}}),
                                          songDoc("ancient", "Ancient", {{"deleted", true}, {"updatedAt", now - 400 * day}}),
                                          songDoc("purged", "Purged", {{"deleted", true}, {"updatedAt", now - day}}),
                                          songDoc("before-cutoff", "Old", {{"deleted", true}, {"updatedAt", now - 60 * day}}),
                                      });
    settle();
    ASSERT_TRUE(localSong("recent"));
    EXPECT_TRUE(localSong("recent")->deleted()) << "a recent tombstone lands in the trash";
    EXPECT_FALSE(localSong("ancient"));
    EXPECT_FALSE(localSong("purged"));
    EXPECT_FALSE(localSong("before-cutoff"));
}

// A removal takes a synced row, and one deleted here too; a row holding work the server never took
// stays (created here, or changed since it last agreed with the server) and goes again whole.
TEST_F(SyncEnginePullTest, RemovalsPurgeSyncedRowsButKeepRowsHoldingWorkTheServerNeverTook)
{
    for (const char *id : {"synced", "edited", "trashed"})
        world.writeDocument(kBand, "songs", id, songFields(id));
    laptop.startEngines();
    settle();
    // Nothing of this device's reaches the server before it removes the songs.
    laptop.network().refuseNextPushes(100);
    const Song local = createSong(laptop, "Mine only");
    clock.advance(2s);
    updateSong(laptop, *localSong("edited"), {.chordproBody = QString("[G]my new verse"), .updatedBy = QString("u1")});
    awaitTask(laptop.repositories().songs().softDelete("trashed", "u1"));
    settle();
    for (const char *id : {"synced", "edited", "trashed"})
        world.deleteDocument(kBand, "songs", id);
    laptop.network().deliver("songs", {removalEntry(local.id()), removalEntry("unknown")});
    settle();

    EXPECT_TRUE(localSong(local.id())) << "created here and never synced: the cloud never knew it";
    EXPECT_FALSE(localSong("synced"));
    EXPECT_FALSE(localSong("trashed")) << "deleted here as well: the deletion and the removal agree";
    EXPECT_TRUE(awaitTask(readPurgeReceipts(laptop.repositories().settings(), kBand, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC)))
                    .contains("synced"));
    ASSERT_TRUE(localSong("edited")) << "its chart never reached the server";
    EXPECT_EQ(localSong("edited")->chordproBody(), "[G]my new verse");
    for (const Song &song : liveSongs(laptop))
        EXPECT_FALSE(song.title().endsWith("(conflicted copy)")) << song.title().toStdString();

    // Once the server takes writes again, the kept song goes whole where no document stands.
    laptop.network().clearFaults();
    advance(40s);
    ASSERT_TRUE(cloudSong("edited"));
    EXPECT_EQ((*cloudSong("edited"))["chordproBody"], "[G]my new verse");
    EXPECT_EQ((*cloudSong("edited"))["title"], "edited");
    EXPECT_EQ(pendingSongs(laptop), 0);
    EXPECT_EQ(laptop.status().phase(), SyncPhase::idle);
}

// A fresh listen's whole set names only the documents that exist (the own Firestore client keeps
// no cache that would add removals): a synced row whose document the server lost while the engines
// were stopped goes as a removal takes it, and its work, if it holds any the server lacks, goes
// again; a row whose document exists stays, though the set was read before its push landed.
TEST_F(SyncEnginePullTest, AFreshSetLackingASyncedRowTakesItAsRemovedOnlyWhenTheServerLostItsDocument)
{
    for (const char *id : {"clean", "edited"})
        world.writeDocument(kBand, "songs", id, songFields(id));
    laptop.startEngines();
    settle();
    const Setlist setlist = awaitTask(laptop.repositories().setlists().create(kBand, {}, "Friday", "u1"));
    const Song late = createSong(laptop, "Pushed after the set was read");
    settle();
    ASSERT_TRUE(cloudSong(late.id()));
    ASSERT_TRUE(world.document(kBand, "setlists", setlist.id()));

    laptop.dropEngines();
    clock.advance(2s);
    updateSong(laptop, *localSong("edited"), {.chordproBody = QString("[G]my new verse"), .updatedBy = QString("u1")});
    for (const char *id : {"clean", "edited"})
        world.deleteDocument(kBand, "songs", id);
    world.deleteDocument(kBand, "setlists", setlist.id());
    // As a restarted server answers: nothing, not even the song that is there by the time it arrives.
    laptop.network().answerNextListenWith("songs", {});
    laptop.network().answerNextListenWith("setlists", {});
    laptop.startEngines();
    advance(5s);

    EXPECT_FALSE(localSong("clean")) << "synced and unchanged: it goes with its document";
    EXPECT_FALSE(awaitTask(laptop.repositories().setlists().getById(setlist.id())));
    EXPECT_TRUE(localSong(late.id())) << "its document exists";
    EXPECT_TRUE(cloudSong(late.id()));
    ASSERT_TRUE(localSong("edited"));
    EXPECT_EQ(localSong("edited")->chordproBody(), "[G]my new verse");
    ASSERT_TRUE(cloudSong("edited")) << "its chart went to the server again";
    EXPECT_EQ((*cloudSong("edited"))["chordproBody"], "[G]my new verse");
    EXPECT_EQ(pendingSongs(laptop), 0);
    EXPECT_EQ(laptop.status().phase(), SyncPhase::idle);
}

// A document may hold fields under the names a row's base gives its own records of pushes: they
// never reach the base, so the row counts as synced, and the removal of its document takes it.
TEST_F(SyncEnginePullTest, FieldsNamedAsABasesRecordsLeaveTheRowSynced)
{
    world.writeDocument(kBand, "songs", "s1",
                        songFields("Named", {{"__pushed", songFields("Other")}, {"__pushedBefore", Json::array({songFields("Older")})},
                                             {"__sent", Json::array({{{"run", "r"}, {"fields", {{"title", "Sent"}}}}})}}));
    laptop.startEngines();
    settle();
    ASSERT_TRUE(localSong("s1"));
    EXPECT_EQ(pendingSongs(laptop), 0);
    world.deleteDocument(kBand, "songs", "s1");
    settle();
    EXPECT_FALSE(localSong("s1")) << "a synced row without changes goes with its document";
}

TEST_F(SyncEnginePullTest, AConfirmedChartOvertakenByANewerOfflineChartLeavesOneCopyOfItOnEveryDevice)
{
    SyncDevice &tablet = addDevice("tablet", "u2");
    laptop.startEngines();
    tablet.startEngines();
    const Song song = createSong(laptop, "Intro", "[C]first");
    advance(5s);
    const Song onTablet = *awaitTask(tablet.repositories().songs().getById(song.id()));
    tablet.network().setOnline(false);
    updateSong(laptop, *localSong(song.id()), {.chordproBody = QString("[D]laptop"), .updatedBy = QString("u1")});
    advance(5s);
    ASSERT_EQ(fromStdString((*cloudSong(song.id()))["chordproBody"].get<std::string>()), "[D]laptop") << "the laptop's chart is confirmed";
    updateSong(tablet, onTablet, {.chordproBody = QString("[E]tablet"), .updatedBy = QString("u2")});
    tablet.network().setOnline(true);
    advance(60s);

    for (SyncDevice *device : {&laptop, &tablet}) {
        SCOPED_TRACE(device->network().name().toStdString());
        QStringList charts;
        for (const Song &each : liveSongs(*device))
            charts << each.title() + ": " + each.chordproBody();
        charts.sort();
        EXPECT_EQ(charts, (QStringList{"Intro (conflicted copy): [D]laptop", "Intro: [E]tablet"}));
    }
}

// A listen's set may be read on the server before this device's own push landed and arrive after
// the push was confirmed: it must not take the row back. A document that is older than the row's
// confirmed version only by its writer's clock is still the cloud's latest, and is taken.
TEST_F(SyncEnginePullTest, ADeliveryOlderThanTheConfirmedVersionTakesWhatTheServerHolds)
{
    struct Case {
        const char *name;
        bool serverHoldsIt;
        const char *title;
    };
    for (const Case &c : {Case{"a set read before the push landed", false, "Intro (laptop)"},
                          Case{"a bandmate's later write with a slow clock", true, "Intro (slow clock)"}}) {
        SCOPED_TRACE(c.name);
        laptop.startEngines();
        settle();
        const Song song = createSong(laptop, "Intro", "[C]first");
        settle();
        const Json before = *cloudSong(song.id());
        clock.advance(5s);
        updateSong(laptop, *localSong(song.id()), {.title = QString("Intro (laptop)"), .chordproBody = QString("[D]second"), .updatedBy = QString("u1")});
        settle();
        ASSERT_EQ(pendingSongs(laptop), 0);

        if (c.serverHoldsIt) {
            world.writeDocument(kBand, "songs", song.id(),
                                Json{{"title", "Intro (slow clock)"}, {"updatedAt", before["updatedAt"]}, {"updatedBy", "u2"}});
        } else {
            laptop.network().deliver("songs", {DocumentEntry{song.id(), before}});
        }
        advance(2s);

        EXPECT_EQ(localSong(song.id())->title(), c.title);
        EXPECT_EQ(localSong(song.id())->chordproBody(), "[D]second") << "the confirmed chart stays";
        EXPECT_EQ(fromStdString((*cloudSong(song.id()))["title"].get<std::string>()), c.title);
        EXPECT_EQ(pendingSongs(laptop), 0);
        for (const Song &each : liveSongs(laptop))
            EXPECT_FALSE(each.title().endsWith("(conflicted copy)")) << "nothing of the laptop's was discarded";
        laptop.dropEngines();
        settle();
    }
}

namespace {

// A conflict handler that keeps nothing while `held` (as when the application quits before the copy
// is made) and records each conflict it is told of.
Task<> holdConflict(SyncConflict conflict, std::vector<SyncConflict> *told, const bool *held, OneShotSignal release)
{
    told->push_back(std::move(conflict));
    if (*held)
        co_await release.wait();
}

} // namespace

// The library closes while the chart a merge discards is being kept: the merge has not committed
// yet, so the next start meets the same conflict again and keeps the chart then.
TEST_F(SyncEnginePullTest, AChartWhoseCopyWasNotMadeIsStillMetByTheNextStart)
{
    laptop.startEngines();
    settle();
    const Song song = createSong(laptop, "Intro");
    settle();
    laptop.dropEngines();
    clock.advance(5s);
    updateSong(laptop, laptop.library().song(song.id()), {.chordproBody = QString("[G]mine"), .updatedBy = QString("u1")});
    world.writeDocument(kBand, "songs", song.id(), {{"chordproBody", "[D]theirs"}, {"updatedBy", "u2"}, {"updatedAt", now + 2000}});

    std::vector<SyncConflict> told;
    bool held = true;
    OneShotSignal release;
    EntitySyncRows<SongSyncState> rows(laptop.repositories().songSync());
    const std::unique_ptr<RemoteEntityStore> remote = laptop.network().entityStore("songs");
    SyncEngine engine(kBand, *remote, laptop.repositories().settings(), laptop.status(), rows, songSyncFields(), clock,
                      {.attributionFields = songWorkFields(),
                       .workChanged = songWorkChanged,
                       .onConflict = [&](SyncConflict conflict) { return holdConflict(std::move(conflict), &told, &held, release); }});
    engine.start();
    settle();
    ASSERT_FALSE(told.empty());
    engine.stop();
    release.complete();
    settle();

    told.clear();
    held = false;
    engine.start();
    advance(2s);
    ASSERT_FALSE(told.empty()) << "the chart the first start was keeping is met again";
    EXPECT_EQ(told.front().replaced, QStringList{"chordproBody"});
    EXPECT_EQ(told.front().remote["chordproBody"], "[D]theirs");
    engine.dispose();
}
