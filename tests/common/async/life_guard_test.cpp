#include "common/async/fire_and_forget.h"
#include "common/async/life_guard.h"
#include "support/gate.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

// An owner that starts a coroutine, which writes into it once the gate opens.
struct Owner {
    int written = 0;
    LifeGuard life;

    Task<> writeAfter(Gate gate)
    {
        const LifeToken alive = life.token();
        co_await gate;
        if (!alive)
            co_return;
        ++written;
    }
};

} // namespace

TEST(LifeGuard, TokenTellsWhetherTheOwnerIsStillThere)
{
    EXPECT_FALSE(LifeToken().alive()) << "a token of no owner";
    std::optional<LifeGuard> guard(std::in_place);
    const LifeToken token = guard->token();
    EXPECT_TRUE(token.alive());
    guard->end();
    EXPECT_FALSE(token.alive()) << "ended";
    const LifeToken later = guard->token();
    EXPECT_FALSE(later.alive()) << "taken after the end";
    guard.reset();
    EXPECT_FALSE(token.alive()) << "the guard gone";
}

// A coroutine resumed after its owner went returns without touching it (the sanitizer would
// report the write into the freed owner).
TEST(LifeGuard, CoroutineResumedAfterItsOwnerWentLeavesItAlone)
{
    Gate kept;
    Gate dropped;
    auto staying = std::make_unique<Owner>();
    auto leaving = std::make_unique<Owner>();
    fireAndForget(staying->writeAfter(kept));
    fireAndForget(leaving->writeAfter(dropped));
    leaving.reset();
    dropped.release();
    kept.release();
    EXPECT_EQ(staying->written, 1);
}
