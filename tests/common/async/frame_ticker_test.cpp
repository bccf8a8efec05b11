/*
 * Drives FrameTicker with a virtual clock, so ten seconds of frames run without real waiting and
 * frame times can be compared exactly. The tests cover pacing at several refresh rates, stopping,
 * restarting and destroying a ticker, and a frame callback that throws. Times passed to the
 * callback count from the latest start, in microseconds.
 */
#include "common/async/frame_ticker.h"

#include "common/async/fire_and_forget.h"
#include "fakes/virtual_clock.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

using namespace std::chrono_literals;

namespace {

struct PacingCase {
    double refreshRateHz;
    int framesInTenSeconds;
};

class FrameTickerPacing : public testing::TestWithParam<PacingCase> {};

} // namespace

// Whole-millisecond timers must not drift: a 17 ms period would give 588 frames at 60 Hz.
TEST_P(FrameTickerPacing, FramesFollowTheRefreshRateWithoutDriftAndReportTheirTime)
{
    const PacingCase pacing = GetParam();
    VirtualClock clock;
    FrameTicker ticker(clock, [&] { return pacing.refreshRateHz; });
    std::vector<qint64> times;
    ticker.start([&](std::chrono::microseconds sinceStart) { times.push_back(sinceStart.count()); });
    clock.advance(10s);

    EXPECT_EQ(static_cast<int>(times.size()), pacing.framesInTenSeconds);
    const qint64 interval = ticker.frameInterval().count();
    for (std::size_t i = 0; i < times.size(); ++i) {
        // Due times are multiples of the interval counted from the start, not from the previous
        // frame, so rounding cannot add up. Timers fire on whole milliseconds, hence up to one
        // millisecond of lateness: at 60 Hz the first frame is due at 16,667 and may come at
        // 17,000.
        const qint64 due = static_cast<qint64>(i + 1) * interval;
        EXPECT_GE(times[i], due) << "frame " << i;
        EXPECT_LT(times[i], due + 1000) << "frame " << i;
    }
}

// 60 Hz gives 599 frames and not 600, because 600 times the rounded 16,667 microseconds is
// 10,000,200, just past ten seconds. Zero and negative rates are paced like 60 Hz.
INSTANTIATE_TEST_SUITE_P(Rates, FrameTickerPacing,
                         testing::Values(PacingCase{60.0, 599}, PacingCase{50.0, 500}, PacingCase{144.0, 1440},
                                         PacingCase{30.0, 300}, PacingCase{0.0, 599}, PacingCase{-5.0, 599}));

TEST(FrameTicker, StopRestartAndDestructionEndTheCalls)
{
    VirtualClock clock;
    std::vector<qint64> times;
    // Kept in an optional so that the ticker can be destroyed in the middle of the test while the
    // clock lives on.
    std::optional<FrameTicker> ticker(std::in_place, clock, [] { return 50.0; });

    // Stopping from inside a frame: no further frame, no timer left behind.
    ticker->start([&](std::chrono::microseconds t) {
        times.push_back(t.count());
        if (times.size() == 3)
            ticker->stop();
    });
    clock.advance(1s);
    EXPECT_EQ(times, (std::vector<qint64>{20'000, 40'000, 60'000}));
    EXPECT_FALSE(ticker->isRunning());
    EXPECT_EQ(clock.pendingTimers(), 0u);

    // Restarting from inside a frame counts from the restart and drops the old callback.
    times.clear();
    // Moves the clock on while the ticker is stopped, so the next times show whether counting
    // starts afresh.
    clock.advance(5ms);
    std::vector<qint64> restarted;
    ticker->start([&](std::chrono::microseconds t) {
        times.push_back(t.count());
        ticker->start([&](std::chrono::microseconds t2) { restarted.push_back(t2.count()); });
    });
    // At 20 ms a frame, the first frame comes at 20 ms and restarts the ticker; the new callback
    // then runs at 40 and 60 ms, which is 20 and 40 ms after the restart. The next would come at
    // 80 ms, beyond the 70.
    clock.advance(70ms);
    EXPECT_EQ(times, (std::vector<qint64>{20'000}));
    EXPECT_EQ(restarted, (std::vector<qint64>{20'000, 40'000}));
    EXPECT_TRUE(ticker->isRunning());

    ticker.reset();
    EXPECT_EQ(clock.pendingTimers(), 0u);
    clock.advance(1s);
    EXPECT_EQ(restarted.size(), 2u);
}

TEST(FrameTicker, AThrowingFrameIsReportedAndTheTickerGoesOn)
{
    VirtualClock clock;
    QStringList reported;
    UnhandledErrorHook previous = setUnhandledErrorHook([&](const QString &context, std::exception_ptr) { reported << context; });
    FrameTicker ticker(clock, [] { return 100.0; });
    int frames = 0;
    ticker.start([&](std::chrono::microseconds) {
        if (++frames == 1)
            throw std::runtime_error("bad frame");
    });
    clock.advance(30ms);
    setUnhandledErrorHook(std::move(previous));
    // At 100 Hz, 30 ms hold three frames. The first throws and is reported once, and the other two
    // still arrive.
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(reported.size(), 1);
}
