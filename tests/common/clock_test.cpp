/*
 * Checks the virtual clock that other tests rely on, and the rules it shares with the system
 * clock. Virtual time moves only through advance, which runs the due timers on the way, or through
 * setNow, which changes the wall time alone. Callbacks record what the clock shows while they run,
 * so both their order and their moment can be compared. A timer lives as long as its handle, which
 * is why the handles are kept in locals.
 */
#include "fakes/virtual_clock.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace std::chrono_literals;

TEST(VirtualClock, FiresTimersInDueOrderAtTheirOwnTime)
{
    VirtualClock clock(10'000);
    std::vector<std::pair<QString, qint64>> fired;
    // The name is captured by value because it is a parameter of this lambda and is gone once the
    // callback has been returned.
    auto note = [&](const char *name) { return [&, name] { fired.emplace_back(QString::fromLatin1(name), clock.nowUtcMillis()); }; };
    auto late = clock.singleShot(300ms, note("late"));
    auto early = clock.singleShot(100ms, note("early"));
    auto tie = clock.singleShot(100ms, note("tie"));
    auto tick = clock.periodic(150ms, note("tick"));
    // The tick comes at 150 and 300 ms and would next come at 450. At 300 it ties with "late",
    // which goes first because it was scheduled first.
    clock.advance(320ms);
    const std::vector<std::pair<QString, qint64>> expected{
        {QStringLiteral("early"), 10'100}, {QStringLiteral("tie"), 10'100}, {QStringLiteral("tick"), 10'150},
        {QStringLiteral("late"), 10'300}, {QStringLiteral("tick"), 10'300}};
    EXPECT_EQ(fired, expected);
    // After the last timer the clock still moves on to the end of the advance, from 10'300 to
    // 10'320.
    EXPECT_EQ(clock.nowUtcMillis(), 10'320);
}

TEST(VirtualClock, CancelledAndDroppedTimersDoNotFire)
{
    VirtualClock clock;
    int calls = 0;
    auto kept = clock.singleShot(10ms, [&] { ++calls; });
    kept.cancel();
    { auto dropped = clock.singleShot(10ms, [&] { ++calls; }); }
    // The handle sits in a block made beforehand, so the callback can reach it to cancel its own
    // timer while that timer is firing. Without the cancel it would fire 20 times in 100 ms.
    auto selfCancelling = std::make_unique<TimerHandle>();
    *selfCancelling = clock.periodic(5ms, [&] { ++calls; selfCancelling->cancel(); });
    clock.advance(100ms);
    EXPECT_EQ(calls, 1);
}

// Hundreds of timers with many equal due times, a third cancelled as they go (so some are
// dropped while the rest wait), and a timer scheduled for now from inside a callback.
TEST(VirtualClock, ManyTimersFireByDueTimeThenSchedulingOrder)
{
    VirtualClock clock(0);
    std::vector<int> fired;
    std::vector<TimerHandle> handles;
    std::vector<std::pair<qint64, int>> expected;
    for (int i = 0; i < 600; ++i) {
        // Since 37 and 50 share no factor, the 600 timers spread evenly over the due times 0 to
        // 49, 12 on each. Cancelling every third leaves 8 on each, 400 in all.
        const qint64 due = (i * 37) % 50;
        handles.push_back(clock.singleShot(std::chrono::milliseconds(due), [&fired, i] { fired.push_back(i); }));
        if (i % 3 == 0)
            handles.back().cancel();
        else
            expected.emplace_back(due, i);
    }
    EXPECT_EQ(clock.pendingTimers(), expected.size());
    // The inner timer is due at 20 ms, the moment of the running callback, so the same advance
    // must still fire it before anything due at 21.
    auto late = clock.singleShot(20ms, [&] { handles.push_back(clock.singleShot(0ms, [&] { fired.push_back(-1); })); });
    // A stable sort keeps timers with equal due times in the order they were scheduled, which is
    // the order the clock promises.
    std::stable_sort(expected.begin(), expected.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    // The timer scheduled at 20 ms from a callback comes after every timer already due then.
    std::vector<int> order;
    for (const auto &[due, id] : expected) {
        if (due == 21 && std::find(order.begin(), order.end(), -1) == order.end())
            order.push_back(-1);
        order.push_back(id);
    }
    clock.advance(50ms);
    EXPECT_EQ(fired, order);
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST(Clock, WholeSecondsTruncateAndLocalTimeMatches)
{
    VirtualClock clock(1'700'000'000'999);
    EXPECT_EQ(clock.nowUtcSeconds(), 1'700'000'000);
    EXPECT_EQ(clock.nowLocal().toMSecsSinceEpoch(), 1'700'000'000'999);
    clock.setNow(-1);
    // Seconds are rounded down, not towards zero: one millisecond before the epoch is second -1,
    // where plain integer division would give 0.
    EXPECT_EQ(clock.nowUtcSeconds(), -1);
}

TEST(Clock, TheMonotonicReadingMovesOnlyForward)
{
    VirtualClock clock(5'000);
    // Only differences from this reading are compared, so the test does not depend on where the
    // monotonic count begins.
    const qint64 start = clock.monotonicMicros();
    auto timer = clock.singleShot(40ms, [&] { EXPECT_EQ(clock.monotonicMicros() - start, 40'000); });
    clock.advance(100ms);
    EXPECT_EQ(clock.monotonicMicros() - start, 100'000);
    // A wall clock set back (or forward) by the user moves no monotonic time.
    clock.setNow(1'000);
    EXPECT_EQ(clock.monotonicMicros() - start, 100'000);
    clock.advance(1ms);
    EXPECT_EQ(clock.monotonicMicros() - start, 101'000);

    SystemClock system;
    qint64 previous = system.monotonicMicros();
    for (int i = 0; i < 1000; ++i) {
        const qint64 now = system.monotonicMicros();
        // Two readings may fall in the same microsecond, so equal values are allowed. The
        // assertion stops at the first step back instead of reporting up to 1000.
        ASSERT_GE(now, previous);
        previous = now;
    }
}
