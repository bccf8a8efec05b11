/*
 * Connects a fake sign-in service, a launch guard and the active-band controllers through the
 * wiring under test, then checks which work a change of user sets off. A sign-in asks the guard;
 * if it allows, the bootstrap runs and the active band resumes, while a paused guard holds both
 * back until an attended pass. The wiring tells the guard when the bootstrap has settled, and
 * settles the backup at once only where none will run. The tests turn the event loop after each
 * change of user before they look.
 */
#include "signin/cloud_launch_wiring.h"

#include "common/async/fill_once.h"
#include "settings/band_state.h"
#include "signin/cloud_launch_guard.h"
#include "sync/sync_status_controller.h"

#include "fakes/fake_auth_service.h"
#include "fakes/fake_settings_repository.h"
#include "fakes/virtual_clock.h"
#include "support/event_loop.h"
#include "support/started_task.h"

#include <gtest/gtest.h>

namespace {

class CloudLaunchWiringTest : public ::testing::Test {
protected:
    CloudLaunchWiringTest()
    {
        // Only the middle hook matters to these tests: it records the band that is resumed. The
        // other two do nothing.
        activeSync.setHooks([](const QString &) {}, [this](const QString &bandId) { resumed << bandId; }, []() -> Task<> { co_return; });
    }

    // An empty function stands for a run without a backup service.
    std::unique_ptr<CloudLaunchWiring> wire(std::function<Task<>(QString)> backup = {})
    {
        return std::make_unique<CloudLaunchWiring>(CloudLaunchWork{auth, guard, activeBand, activeSync,
                                                                    [this]() -> Task<> {
                                                                        ++bootstraps;
                                                                        // The count goes up before the throw, so a failed
                                                                        // bootstrap is still seen to have run.
                                                                        if (bootstrapFails)
                                                                            throw std::runtime_error("roster unreachable");
                                                                        co_return;
                                                                    },
                                                                    std::move(backup)});
    }

    QString key(const char *name) const { return settings.values.value(QString::fromLatin1(name)); }

    VirtualClock clock;
    FakeSettingsRepository settings;
    SyncStatusController status{clock};
    CloudLaunchGuard guard{[]() -> Task<QString> { co_return QStringLiteral("42"); }, settings, status, clock};
    FakeAuthService auth;
    ActiveBandController activeBand{QStringLiteral("band-1")};
    ActiveSyncController activeSync;
    QStringList resumed;
    int bootstraps = 0;
    bool bootstrapFails = false;
};

} // namespace

TEST_F(CloudLaunchWiringTest, ASignInRunsTheBootstrapAndSettlesEvenWhenItFails)
{
    bootstrapFails = true;
    auto wiring = wire();
    // The wiring is alive and the loop has turned, so the zero below means no user and not an
    // event still waiting.
    processPendingEvents();
    EXPECT_EQ(guard.state(), CloudGuardState::undecided);
    EXPECT_EQ(bootstraps, 0) << "nobody signed in";

    auth.setUser(FakeAuthService::user(QStringLiteral("u1")));
    processPendingEvents();
    EXPECT_EQ(bootstraps, 1);
    EXPECT_EQ(guard.state(), CloudGuardState::armed);
    EXPECT_EQ(resumed, QStringList{"band-1"}) << "the armed guard resumes the active band";
    EXPECT_EQ(key("cloud_guard.pending"), "false") << "a failed bootstrap still settles, and no backup service waits";

    auth.setUser(std::nullopt);
    processPendingEvents();
    EXPECT_EQ(guard.state(), CloudGuardState::undecided);
}

TEST_F(CloudLaunchWiringTest, OnlyAGuestOrARunWithoutBackupsSettlesTheBackupAtOnce)
{
    QStringList backups;
    auto wiring = wire([&backups](QString uid) -> Task<> {
        backups << uid;
        co_return;
    });
    auth.setUser(FakeAuthService::user(QStringLiteral("u1")));
    processPendingEvents();
    EXPECT_EQ(key("cloud_guard.pending"), "true") << "the backup service reports its own run";
    // The bootstrap has settled but nothing reports the backup, so the marker clears only when its
    // time window runs out.
    clock.advance(CloudLaunchGuard::kMarkerWindow);
    EXPECT_EQ(key("cloud_guard.pending"), "false");

    auth.setUser(std::nullopt);
    processPendingEvents();
    // The clock does not move after this sign-in, so the cleared marker comes from both parts
    // being settled and not from the time limit.
    auth.setUser(FakeAuthService::user(QStringLiteral("guest-1"), true));
    processPendingEvents();
    EXPECT_EQ(key("cloud_guard.pending"), "false") << "a guest has no backups";
    EXPECT_TRUE(backups.isEmpty()) << "the sign-in itself runs no backup";
}

TEST_F(CloudLaunchWiringTest, AnAttendedPassBootstrapsResumesAndBacksUpThenLiftsThePause)
{
    // The tripped build equals the 42 that the fixture's guard reads, so the guard starts out
    // paused.
    settings.values.insert(QStringLiteral("cloud_guard.strikes"), QStringLiteral("2"));
    settings.values.insert(QStringLiteral("cloud_guard.tripped_build"), QStringLiteral("42"));
    FillOnce<void> backupDone;
    QStringList backups;
    // A launch whose first auth state is its stored user (a sign-out would clear the trip).
    auth.setUser(FakeAuthService::user(QStringLiteral("u1")));
    // The backup hangs until the test fills the gate, which keeps the pass half done long enough
    // to look at it.
    auto wiring = wire([&backups, &backupDone](QString uid) -> Task<> {
        backups << uid;
        Task<> done = backupDone.wait();
        co_await done;
    });
    processPendingEvents();
    ASSERT_EQ(guard.state(), CloudGuardState::paused);
    EXPECT_EQ(bootstraps, 0) << "a paused launch starts nothing by itself";
    EXPECT_TRUE(resumed.isEmpty());

    // Started without being awaited here, because it cannot end before the gate below is filled.
    StartedTask<void> pass(guard.runAttendedPhase());
    processPendingEvents();
    EXPECT_EQ(bootstraps, 1);
    EXPECT_EQ(resumed, QStringList{"band-1"});
    EXPECT_EQ(backups, QStringList{"u1"});
    EXPECT_EQ(guard.state(), CloudGuardState::paused) << "until the backup settles";
    backupDone.fill();
    ASSERT_TRUE(pass.finish());
    EXPECT_EQ(guard.state(), CloudGuardState::armed);
    EXPECT_EQ(key("cloud_guard.tripped_build"), "");
}
