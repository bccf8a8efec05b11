/*
 * Checks which application states make the lifecycle settle the launch guard's pending marker:
 * inactive leaves it set, hidden clears it.
 */
#include "app/cloud_guard_lifecycle.h"

#include "signin/cloud_launch_guard.h"
#include "sync/sync_status_controller.h"

#include "fakes/fake_settings_repository.h"
#include "fakes/virtual_clock.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

TEST(CloudGuardLifecycle, LeavingTheForegroundSettlesTheMarkerButLosingTheFocusDoesNot)
{
    VirtualClock clock;
    FakeSettingsRepository settings;
    SyncStatusController status{clock};
    CloudLaunchGuard guard([]() -> Task<QString> { co_return QStringLiteral("42"); }, settings, status, clock);
    CloudGuardLifecycle lifecycle(guard);
    // Being allowed to run is what sets the marker, so there is something to settle below.
    ASSERT_TRUE(awaitTask(guard.mayRunUnattended(QStringLiteral("u1"))));
    const auto pending = [&settings] { return settings.values.value(QStringLiteral("cloud_guard.pending")); };
    ASSERT_EQ(pending(), "true");
    lifecycle.applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(pending(), "true") << "another window took the focus";
    lifecycle.applicationStateChanged(Qt::ApplicationHidden);
    // No events are processed in between, so the marker must be written before
    // applicationStateChanged returns.
    EXPECT_EQ(pending(), "false");
}
