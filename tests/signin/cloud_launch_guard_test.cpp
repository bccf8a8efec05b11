/*
 * Simulates repeated launches of the application against one settings table to check when cloud
 * work may run unattended. A decision to run sets a pending marker; it clears after 30 seconds of
 * virtual time, when both bootstrap and backup are reported settled, or when the window is left. A
 * launch that finds the marker still set counts a strike, and the second strike pauses that build.
 * A different build or an attended pass that settles lifts the pause.
 */
#include "signin/cloud_launch_guard.h"

#include "fakes/fake_settings_repository.h"
#include "fakes/virtual_clock.h"
#include "support/event_loop.h"
#include "support/started_task.h"
#include "sync/sync_status_controller.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// One launch after another over the same settings table and virtual time: each launch is a new
// guard, as each run of the application makes one.
class CloudLaunchGuardTest : public ::testing::Test {
protected:
    std::unique_ptr<CloudLaunchGuard> launch(const QString &build = QStringLiteral("42"), bool buildReadable = true)
    {
        return std::make_unique<CloudLaunchGuard>(
            [build, buildReadable]() -> Task<QString> {
                // A throw inside the coroutine surfaces when the task is awaited, so the guard
                // meets it as a failed read of the build.
                if (!buildReadable)
                    throw std::runtime_error("no build info");
                co_return build;
            },
            settings, status, clock);
    }

    bool decide(CloudLaunchGuard &guard, const QString &uid = QStringLiteral("uid-1"))
    {
        return awaitTask(guard.mayRunUnattended(uid));
    }

    // A launch that decides and dies before its marker settles.
    void launchThatDies(const QString &build = QStringLiteral("42"), bool buildReadable = true)
    {
        auto guard = launch(build, buildReadable);
        // Unless this launch is paused, the guard goes away with the marker still true, and the
        // next launch counts that as a strike.
        decide(*guard);
    }

    QString key(const char *name) const { return settings.values.value(QString::fromLatin1(name)); }

    VirtualClock clock;
    FakeSettingsRepository settings;
    SyncStatusController status{clock};
};

} // namespace

TEST_F(CloudLaunchGuardTest, AFreshInstallArmsTheMarkerUntilItSettles)
{
    {
        auto guard = launch();
        EXPECT_TRUE(decide(*guard));
        EXPECT_EQ(key("cloud_guard.pending"), "true");
        EXPECT_EQ(guard->state(), CloudGuardState::armed);
        // 29 + 1 seconds: the marker holds until the full 30 have passed.
        clock.advance(29s);
        EXPECT_EQ(key("cloud_guard.pending"), "true");
        clock.advance(1s);
        EXPECT_EQ(key("cloud_guard.pending"), "false");
    }
    {
        auto guard = launch();
        EXPECT_TRUE(decide(*guard));
        guard->reportBootstrapSettled();
        EXPECT_EQ(key("cloud_guard.pending"), "true") << "the backup has not settled yet";
        guard->reportBackupSettled();
        EXPECT_EQ(key("cloud_guard.pending"), "false");
    }
    {
        auto guard = launch();
        EXPECT_TRUE(decide(*guard));
        guard->reportLeftResumed();
        EXPECT_EQ(key("cloud_guard.pending"), "false") << "hiding the window settles at once";
    }
}

TEST_F(CloudLaunchGuardTest, TwoLaunchesThatDiePauseThisBuildUntilAnotherRuns)
{
    launchThatDies();
    {
        // This guard also leaves its scope without settling, which makes the second strike for the
        // launch after it.
        auto guard = launch();
        EXPECT_TRUE(decide(*guard)) << "one strike still runs";
        EXPECT_EQ(key("cloud_guard.strikes"), "1");
    }
    {
        auto guard = launch();
        EXPECT_FALSE(decide(*guard));
        EXPECT_EQ(guard->state(), CloudGuardState::paused);
        EXPECT_EQ(status.phase(), SyncPhase::paused);
        EXPECT_EQ(key("cloud_guard.tripped_build"), "42");
        EXPECT_EQ(key("cloud_guard.pending"), "false");
    }
    {
        auto guard = launch();
        EXPECT_FALSE(decide(*guard)) << "the same build stays paused";
        EXPECT_EQ(key("cloud_guard.strikes"), "2") << "without new strikes";
    }
    auto other = launch(QStringLiteral("43"));
    EXPECT_TRUE(decide(*other));
    EXPECT_EQ(key("cloud_guard.tripped_build"), "");
    EXPECT_EQ(key("cloud_guard.strikes"), "0");
    EXPECT_EQ(status.phase(), SyncPhase::idle);
}

TEST_F(CloudLaunchGuardTest, AnUnreadableBuildTripsAsUnknown)
{
    launchThatDies(QString(), false);
    // The first launch leaves a marker, this one counts one strike and leaves another, and the
    // third below counts the second strike and trips.
    launchThatDies(QString(), false);
    auto guard = launch(QString(), false);
    EXPECT_FALSE(decide(*guard));
    EXPECT_EQ(key("cloud_guard.tripped_build"), "unknown");
}

TEST_F(CloudLaunchGuardTest, AnAttendedPassLiftsThePauseWhenItSettles)
{
    launchThatDies();
    launchThatDies();
    // This third launch is the one that trips; the guard below only finds the stored trip, since
    // the build is the same.
    launchThatDies();
    auto guard = launch();
    ASSERT_FALSE(decide(*guard));
    int actions = 0;
    guard->attendedAction = [&actions]() -> Task<> {
        ++actions;
        co_return;
    };
    awaitTask(guard->runAttendedPhase());
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(guard->state(), CloudGuardState::paused) << "the state waits for the marker";
    // The answer is already true while the state is still paused: the pass settles the question
    // for this user, and the two reports below lift the pause.
    EXPECT_TRUE(decide(*guard)) << "the attended pass decided for this sign-in";
    guard->reportBootstrapSettled();
    guard->reportBackupSettled();
    EXPECT_EQ(guard->state(), CloudGuardState::armed);
    EXPECT_EQ(status.phase(), SyncPhase::idle);
    EXPECT_EQ(key("cloud_guard.tripped_build"), "");
    EXPECT_EQ(key("cloud_guard.strikes"), "0");
}

TEST_F(CloudLaunchGuardTest, OneDecisionPerUidUntilSignOut)
{
    int reads = 0;
    CloudLaunchGuard guard(
        [&reads]() -> Task<QString> {
            ++reads;
            co_return QStringLiteral("42");
        },
        settings, status, clock);
    EXPECT_TRUE(awaitTask(guard.mayRunUnattended(QStringLiteral("a"))));
    EXPECT_TRUE(awaitTask(guard.mayRunUnattended(QStringLiteral("a"))));
    EXPECT_EQ(reads, 1);
    // Sign-out forgets the decision and clears the marker, so the same user is decided afresh with
    // a second read of the build.
    awaitTask(guard.clearForSignOut());
    EXPECT_EQ(guard.state(), CloudGuardState::undecided);
    EXPECT_EQ(key("cloud_guard.pending"), "false");
    EXPECT_TRUE(awaitTask(guard.mayRunUnattended(QStringLiteral("a"))));
    EXPECT_EQ(reads, 2);
}
