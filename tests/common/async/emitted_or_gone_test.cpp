/*
 * Follows one wait through its three possible ends: the signal comes, the object is destroyed, or
 * both happen before the waiting task runs. The result is true only if the signal came and the
 * object still exists on resumption, so a caller may use the object after true.
 */
#include "common/async/emitted_or_gone.h"
#include "support/event_loop.h"
#include "support/started_task.h"

#include <QObject>
#include <gtest/gtest.h>
#include <memory>

TEST(EmittedOrGone, EndsWithTheSignalOrWithTheObjectsEndAndNeverWaitsForGood)
{
    auto named = std::make_unique<QObject>();
    StartedTask<bool> signalled(emittedOrGone(named.get(), &QObject::objectNameChanged));
    named->setObjectName(QStringLiteral("first"));
    EXPECT_FALSE(signalled.done()) << "resumed from the event loop, not inside the emission";
    ASSERT_TRUE(signalled.finish());
    EXPECT_EQ(signalled.value(), true);
    // The wait is already over; another emission and the object's end must not resume the finished
    // task.
    named->setObjectName(QStringLiteral("second"));
    named.reset();
    processPendingEvents();

    auto doomed = std::make_unique<QObject>();
    StartedTask<bool> destroyed(emittedOrGone(doomed.get(), &QObject::objectNameChanged));
    doomed.reset();
    ASSERT_TRUE(destroyed.finish()) << "the wait outlived the object it waited on";
    EXPECT_EQ(destroyed.value(), false);

    // Signalled, then deleted before the awaiting task ran: the object is gone all the same.
    auto late = std::make_unique<QObject>();
    StartedTask<bool> lateEnd(emittedOrGone(late.get(), &QObject::objectNameChanged));
    late->setObjectName(QStringLiteral("last"));
    late.reset();
    ASSERT_TRUE(lateEnd.finish());
    EXPECT_EQ(lateEnd.value(), false);
}
