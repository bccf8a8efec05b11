/*
 * Checks that firstValue makes a one-shot task of a watched source: the first value or failure
 * ends it, and either way the subscription is given up.
 */
#include "data/repository/first_value.h"
#include "fakes/fake_watched.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(FirstValue, TakesTheFirstEmissionAndEndsItsSubscription)
{
    auto watched = std::make_shared<FakeWatched<int>>();
    Task<int> first = firstValue<int>(watched);
    watched->publish(7);
    // Arrives before the task is awaited, and must not replace the 7.
    watched->publish(8);
    EXPECT_EQ(awaitTask(std::move(first)), 7);
    EXPECT_EQ(watched->subscriberCount(), 0u);
}

TEST(FirstValue, AFailedFirstReadFailsInsteadOfWaitingForEver)
{
    auto watched = std::make_shared<FakeWatched<int>>();
    Task<int> first = firstValue<int>(watched);
    watched->fail(std::make_exception_ptr(std::runtime_error("disk I/O error")));
    EXPECT_THROW(awaitTask(std::move(first)), std::runtime_error);
    EXPECT_EQ(watched->subscriberCount(), 0u);
}

} // namespace
