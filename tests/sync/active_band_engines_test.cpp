/*
 * Drives an ActiveBandEngines holder from band to band and judges it from outside: by the ids its
 * factory was asked to build, the listens open on the simulated network, and the handlers it puts
 * on the two controllers. The controllers and the build list belong to the fixture, so they
 * outlive a holder made inside a test and can show what it left behind. Listens open and close in
 * queued work, so a test calls settle() before it counts them.
 */
#include "settings/band_state.h"
#include "sync/active_band_engines.h"
#include "sync/sync_now_controller.h"
#include "sync_fixture.h"

namespace {

struct ActiveBandEnginesTest : SyncFixture {
    SyncDevice &laptop = addDevice("laptop", "u1");
    SyncNowController syncNow;
    ActiveSyncController activeSync;
    // Band ids in the order the factory was called with them; a repeated id would mean that
    // engines were built twice.
    QStringList built;

    // The returned function captures the fixture, so it may be called only while the fixture
    // lives.
    BandSyncEnginesFactory factory()
    {
        return [this](const QString &bandId) {
            built << bandId;
            auto &network = laptop.network();
            auto engines = std::make_unique<BandSyncEngines>(
                bandId, BandRemoteStores{network.entityStore("songs"), network.entityStore("setlists"), network.entityStore("notes"), network.memberStore()},
                BandSyncEngines::Services{laptop.repositories(), laptop.status(), laptop.failedBands(), laptop.identity(), clock,
                                          laptop.conflictCopies()});
            // This guard never holds the engines back; one that answers true keeps them stopped on
            // an account change.
            engines->bindAuth(laptop.auth(), [] { return false; });
            return engines;
        };
    }

    static Band band(const QString &id, const QString &code)
    {
        return Band({.id = id, .name = id, .bandCode = code, .createdAt = {}, .updatedAt = {}, .updatedBy = {}, .deleted = false});
    }
};

} // namespace

TEST_F(ActiveBandEnginesTest, HoldsTheEnginesOfTheActiveCloudBandOnlyAndWiresItsHooksWhileItDoes)
{
    ActiveBandEngines holder(factory(), syncNow, activeSync);
    holder.follow(band("cloud", "ABC123"));
    // Following the same band again must keep the engines it has: the build list below holds
    // "cloud" once, not twice.
    holder.follow(band("cloud", "ABC123"));
    settle();
    EXPECT_EQ(built, QStringList{"cloud"});
    EXPECT_TRUE(syncNow.hasHandler());
    EXPECT_EQ(laptop.network().openListens(), 3);

    activeSync.stopActiveBand("another");
    settle();
    EXPECT_EQ(laptop.network().openListens(), 3) << "another band's hook call does nothing";
    activeSync.stopActiveBand("cloud");
    settle();
    EXPECT_EQ(laptop.network().openListens(), 0);
    activeSync.resumeActiveBand("cloud");
    settle();
    EXPECT_EQ(laptop.network().openListens(), 3);

    bool quiesced = false;
    // The named lambda must outlive its task: a coroutine lambda's captures live in the lambda
    // object, not in the coroutine frame, so calling a temporary one would leave them dangling
    // after the first suspension.
    auto quiesce = [&]() -> Task<> {
        co_await activeSync.quiesceActiveBand();
        quiesced = true;
    };
    auto task = quiesce();
    settle();
    EXPECT_TRUE(quiesced);
    // The flag is set only after the co_await returns, so the quiesce has completed, and by then
    // no listen may be open.
    EXPECT_EQ(laptop.network().openListens(), 0);

    // A local band has no engines: the old ones go with their hooks and sync-now handler.
    holder.follow(band("local", "LOCAL1"));
    // Checked before any settle(): the engines and the handler must be gone when follow() returns,
    // not at some later pass of the loop.
    EXPECT_FALSE(holder.engines());
    EXPECT_FALSE(syncNow.hasHandler());
    // A hook still bound to the old band would reopen its three listens here.
    activeSync.resumeActiveBand("cloud");
    settle();
    EXPECT_EQ(laptop.network().openListens(), 0);

    holder.follow(band("other", "XYZ789"));
    settle();
    EXPECT_EQ(built, (QStringList{"cloud", "other"}));
    EXPECT_EQ(laptop.network().openListens(), 3);
}

TEST_F(ActiveBandEnginesTest, WithoutAFactoryNoBandSyncsAndGoingAwayClearsTheHooks)
{
    {
        ActiveBandEngines none({}, syncNow, activeSync);
        none.follow(band("cloud", "ABC123"));
        EXPECT_FALSE(none.engines());
        EXPECT_FALSE(syncNow.hasHandler());
    }
    {
        // The inner scope destroys the holder while the controllers live on, so the checks after
        // it see what its destruction left in them.
        ActiveBandEngines holder(factory(), syncNow, activeSync);
        holder.follow(band("cloud", "ABC123"));
        settle();
    }
    settle();
    EXPECT_FALSE(syncNow.hasHandler());
    EXPECT_EQ(laptop.network().openListens(), 0);
    activeSync.resumeActiveBand("cloud"); // no hook left behind to call into freed engines
}
