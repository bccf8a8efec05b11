/*
 * Drives a backup status tracker through sign-in, resume, guard changes and sign-out, and checks
 * when it fetches and what it shows meanwhile. The tracker, the guard and the library share one
 * clock, so each wait is stepped by hand. The store's list counter tells how many fetches really
 * ran, and holding the store's answer back keeps a fetch open while time passes. A started fetch
 * has to be settled before its count or its result is read.
 */
#include "screen_models/band/flows/backup_status_tracker.h"

#include "backup/backup_library.h"
#include "fakes/fake_auth_service.h"
#include "fakes/fake_settings_repository.h"
#include "signin/cloud_launch_guard.h"
#include "sync/sync_status_controller.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

const QString kTrackedUid = QStringLiteral("U");

// The tracker over the backup service of a library in memory and a launch guard that the test
// may leave paused (this build tripped it) and let run again.
class BackupStatusTrackerTest : public ::testing::Test {
protected:
    // The strikes are stored for build "42", the same build the guard below reports, so they apply
    // to it. The guard turns paused in the course of the mayRunUnattended call, which is why that
    // call is awaited before the state is checked. Call this before signIn(), or the first fetch
    // starts unhindered.
    void pauseGuard()
    {
        settings.values.insert(QStringLiteral("cloud_guard.tripped_build"), QStringLiteral("42"));
        settings.values.insert(QStringLiteral("cloud_guard.strikes"), QStringLiteral("2"));
        awaitTask(guard.mayRunUnattended(kTrackedUid));
        ASSERT_EQ(guard.state(), CloudGuardState::paused);
    }
    void signIn() { tracker.userChanged(FakeAuthService::user(kTrackedUid)); }
    // Lets a started fetch end (the device id is read from the library on its worker thread).
    void settleFetches() { ASSERT_TRUE(processEventsUntil([this] { return !tracker.refreshing(); })); }
    const BackupStatusTracker::State &shown() { return tracker.state().value(); }

    // The order of these members matters: the library owns the clock and the service that the
    // later ones are built on, and the tracker comes last so that it is destroyed first.
    BackupLibrary library;
    FakeSettingsRepository settings;
    SyncStatusController status{library.clock};
    CloudLaunchGuard guard{[]() -> Task<QString> { co_return QStringLiteral("42"); }, settings, status, library.clock};
    BackupStatusTracker tracker{&library.service, guard, library.clock};
};

} // namespace

TEST_F(BackupStatusTrackerTest, AResumeFetchesAgainOnlyThirtySecondsAfterTheLastFetch)
{
    signIn();
    EXPECT_TRUE(tracker.refreshing());
    tracker.resumed();
    settleFetches();
    EXPECT_EQ(library.store.lists, 1) << "no second fetch while one runs";
    EXPECT_TRUE(shown().loaded);

    // A fetch may end before resumed() returns, so the fetches are counted, not watched.
    library.clock.advance(29s);
    tracker.resumed();
    settleFetches();
    EXPECT_EQ(library.store.lists, 1);
    // 29 s and 1 s add up to the 30 s limit. The refused resume at 29 s must not restart the wait,
    // or this one would be refused too.
    library.clock.advance(1s);
    tracker.resumed();
    settleFetches();
    EXPECT_EQ(library.store.lists, 2);
}

TEST_F(BackupStatusTrackerTest, APausedGuardHoldsTheFetchBackUntilItLetsTheCloudRunOnce)
{
    pauseGuard();
    signIn();
    tracker.resumed();
    EXPECT_FALSE(tracker.refreshing());
    EXPECT_FALSE(shown().loaded);

    // An attended run followed by the report that it was left well takes the guard from paused to
    // armed. The tracker learns of it through guardChanged().
    awaitTask(guard.runAttendedPhase());
    guard.reportLeftResumed();
    ASSERT_EQ(guard.state(), CloudGuardState::armed);
    // Two notices in a row must still lead to a single fetch, as the count below shows.
    tracker.guardChanged();
    tracker.guardChanged();
    settleFetches();
    EXPECT_EQ(library.store.lists, 1);
    EXPECT_TRUE(shown().loaded);
    tracker.guardChanged();
    EXPECT_FALSE(tracker.refreshing()) << "a status that arrived is not fetched again";
}

TEST_F(BackupStatusTrackerTest, AFetchBegunTenSecondsBeforeShowsTimedOutAtOnceAndALateAnswerStillShows)
{
    // With the answer held back, the fetch stays open until the test completes it.
    library.store.listsHeld = Completion<bool>();
    (void)library.service.statusFetchDeadlineStart(kTrackedUid);
    // The ten seconds count from the deadline start noted in the service for this uid, not from
    // the sign-in, so the wait is already over when the user arrives.
    library.clock.advance(10s);
    signIn();
    EXPECT_TRUE(shown().timedOut);
    EXPECT_FALSE(shown().loaded);

    library.store.listsHeld->complete(true);
    settleFetches();
    EXPECT_TRUE(shown().loaded);
    EXPECT_FALSE(shown().timedOut);
}

TEST_F(BackupStatusTrackerTest, TheWaitTimesOutAfterTenSecondsAndSigningOutClearsTheStatus)
{
    library.store.listsHeld = Completion<bool>();
    signIn();
    // One millisecond short of ten seconds is still waiting; the next one times out.
    library.clock.advance(9999ms);
    EXPECT_FALSE(shown().timedOut);
    library.clock.advance(1ms);
    EXPECT_TRUE(shown().timedOut);
    library.store.listsHeld->complete(true);
    settleFetches();
    ASSERT_TRUE(shown().loaded);

    // The status had loaded, so this shows that signing out resets the whole state and forgets the
    // uid.
    tracker.userChanged(std::nullopt);
    EXPECT_EQ(shown(), BackupStatusTracker::State{});
    EXPECT_EQ(tracker.uid(), std::nullopt);
    tracker.userChanged(FakeAuthService::user(QStringLiteral("guest"), true));
    EXPECT_FALSE(tracker.refreshing()) << "a guest has no backup to show";
}
