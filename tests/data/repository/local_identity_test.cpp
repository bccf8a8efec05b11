/*
 * Covers the local uid and its anonymous flag: their change notifications, the author stamp and
 * owner uid read from them, and the one-time signal that authentication is resolved. Changes are
 * queued and reach listeners when events are processed, so the tests call processPendingEvents
 * between writing and checking.
 */
#include "data/repository/local_identity.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

using Uid = std::optional<QString>;

TEST(LocalIdentity, AnnouncesChangesAfterTheWriteInWriteOrder)
{
    LocalIdentity identity;
    std::vector<Uid> events;
    Subscription subscription = identity.identityChanges().subscribe([&](const Uid &uid) { events.push_back(uid); });

    // The accounts subsystem's order: the flag, then the uid.
    identity.setIsAnonymous(true);
    identity.setUid(QString("u1"));
    EXPECT_TRUE(events.empty()) << "delivered only after the writing call returns";
    processPendingEvents();
    // The flag was written while no uid was set, so its event carries none: each event holds the
    // uid of its own moment, not of delivery.
    EXPECT_EQ(events, (std::vector<Uid>{std::nullopt, QString("u1")}));

    identity.setUid(QString("u1"));
    identity.setIsAnonymous(true);
    processPendingEvents();
    EXPECT_EQ(events.size(), 2u) << "writing the same value does nothing";

    identity.setIsAnonymous(false);
    processPendingEvents();
    EXPECT_EQ(events.back(), QString("u1")) << "the flag announces the unchanged uid";
}

TEST(LocalIdentity, ALateListenerMissesEarlierChanges)
{
    LocalIdentity identity;
    identity.setUid(QString("u1"));
    processPendingEvents();
    std::vector<Uid> events;
    Subscription subscription = identity.identityChanges().subscribe([&](const Uid &uid) { events.push_back(uid); });
    processPendingEvents();
    EXPECT_TRUE(events.empty());
    identity.setUid(std::nullopt);
    processPendingEvents();
    EXPECT_EQ(events, (std::vector<Uid>{std::nullopt}));
}

TEST(LocalIdentity, AuthorStampAndOwnerProvider)
{
    LocalIdentity identity;
    const OwnerUidProvider owner = liveSyncOwnerUid(identity);
    // Without a uid the author stamp falls back to local-user, while the owner stays empty.
    EXPECT_EQ(currentUpdatedBy(identity), "local-user");
    EXPECT_EQ(owner(), std::nullopt);
    identity.setUid(QString("u9"));
    EXPECT_EQ(currentUpdatedBy(identity), "u9");
    EXPECT_EQ(owner(), QString("u9")) << "read at the moment of the call";
}

TEST(LocalIdentity, AuthResolvedCompletesOnce)
{
    LocalIdentity identity;
    bool resolved = false;
    auto wait = [&]() -> Task<> {
        co_await identity.authResolved();
        resolved = true;
    };
    Task<> waiting = wait();
    // The coroutine has run up to its wait. It is resumed inside markAuthResolved, since no events
    // are processed before the check below.
    EXPECT_FALSE(resolved);
    identity.markAuthResolved();
    identity.markAuthResolved();
    EXPECT_TRUE(resolved);
    awaitTask(identity.authResolved()); // already complete: does not wait
    EXPECT_TRUE(identity.isAuthResolved());
}

} // namespace
