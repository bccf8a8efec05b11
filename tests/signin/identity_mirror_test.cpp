/*
 * Signs a run of users into a fake auth service while the mirror is subscribed, then reads the
 * stored uid sets and the local identity to see what was remembered.
 */
#include "data/repository/local_identity.h"
#include "data/repository/settings_string_set.h"
#include "data/sqlite_repositories.h"
#include "fakes/fake_auth_service.h"
#include "fakes/virtual_clock.h"
#include "signin/identity_mirror.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

TEST(IdentityMirror, EverySignedInAccountJoinsTheDevicesGuestOrRealAccounts)
{
    VirtualClock clock;
    LocalIdentity identity;
    std::unique_ptr<AppDatabase> database = AppDatabase::inMemory(clock);
    SqliteRepositories repositories{*database, clock, identity};
    FakeAuthService auth;
    StreamSubscription mirror = syncIdentityToAuth(auth, identity, repositories);
    const auto known = [&](const char *key) { return awaitTask(readSettingsStringSet(repositories.settings(), key)); };

    auth.setUser(FakeAuthService::user("guest-1", true));
    auth.setUser(FakeAuthService::user("real-1"));
    auth.setUser(std::nullopt);
    // A password account counts as real too and lands in knownGoogleUids beside real-1.
    auth.setUser(FakeAuthService::user("real-2", false, "password"));
    // Polls until both real-1 and real-2 are stored, because the writes may still be pending when
    // setUser returns.
    ASSERT_TRUE(processEventsUntil([&] { return known("knownGoogleUids").size() == 2; }));
    EXPECT_EQ(known("knownAnonymousUids"), QStringList{"guest-1"});
    EXPECT_EQ(known("knownGoogleUids"), QStringList({"real-1", "real-2"}));
    EXPECT_EQ(identity.uid(), QString("real-2"));
}
