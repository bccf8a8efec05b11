/*
 * Checks that taps turn into a tempo, using a virtual clock so that each gap is exact. Every tap
 * returns the tempo from the mean of the recent gaps, or nothing when there is no gap to measure
 * yet. A long pause or a reset begins a new run, and shifts of the wall clock must not count as
 * time between taps.
 */
#include "screen_models/metronome/tap_tempo.h"

#include "fakes/virtual_clock.h"

#include <gtest/gtest.h>

#include <vector>

using namespace std::chrono_literals;

namespace {

// Taps once now and then after each gap; the tempo after every tap.
std::vector<std::optional<double>> tapAfter(VirtualClock &clock, TapTempo &tapper, const std::vector<std::chrono::milliseconds> &gaps)
{
    // The first tap comes before any time passes, so the result has one entry more than there are
    // gaps.
    std::vector<std::optional<double>> tempos{tapper.tap()};
    for (const std::chrono::milliseconds gap : gaps) {
        clock.advance(gap);
        tempos.push_back(tapper.tap());
    }
    return tempos;
}

} // namespace

TEST(TapTempo, GivesTheMeanOfTheLastEightGaps)
{
    struct Case {
        const char *name;
        std::vector<std::chrono::milliseconds> gaps;
        std::optional<double> last;
    };
    // The tempo is a minute divided by the mean gap. One gap of 1,000 ms and seven of 500 average
    // 4,500 / 8 = 562.5 ms, about 106.7 bpm. A gap of exactly 2 s still counts; a longer one makes
    // its tap the first of a new run, which has no tempo.
    const Case cases[] = {
        {"half seconds", {500ms, 500ms, 500ms}, 120.0},
        {"one gap", {500ms}, 120.0},
        {"ten taps at a quarter second", std::vector<std::chrono::milliseconds>(9, 250ms), 240.0},
        {"a tenth of a second, unclamped here", {100ms, 100ms}, 600.0},
        // The slow first gap falls out once eight newer ones are in.
        {"only the last eight", {1000ms, 500ms, 500ms, 500ms, 500ms, 500ms, 500ms, 500ms, 500ms}, 120.0},
        {"seven after a slow one", {1000ms, 500ms, 500ms, 500ms, 500ms, 500ms, 500ms, 500ms}, 60'000'000.0 / (4'500'000.0 / 8)},
        {"exactly 2 s is still a gap", {2000ms}, 30.0},
        {"4 s apart never", {4000ms, 4000ms, 4000ms}, std::nullopt},
        {"a pause starts a new run", {500ms, 500ms, 2500ms}, std::nullopt},
    };
    for (const Case &c : cases) {
        VirtualClock clock;
        TapTempo tapper(clock);
        const std::vector<std::optional<double>> tempos = tapAfter(clock, tapper, c.gaps);
        EXPECT_EQ(tempos.front(), std::nullopt) << c.name;
        // Has to stop the test on a mismatch, since the value is dereferenced below.
        ASSERT_EQ(tempos.back().has_value(), c.last.has_value()) << c.name;
        if (c.last) {
            EXPECT_NEAR(*tempos.back(), *c.last, 1e-9) << c.name;
        }
    }
}

TEST(TapTempo, ARunAfterAPauseOrAResetStartsAfresh)
{
    VirtualClock clock;
    TapTempo tapper(clock);
    tapAfter(clock, tapper, {500ms, 500ms});
    clock.advance(2500ms);
    EXPECT_EQ(tapper.tap(), std::nullopt);
    EXPECT_EQ(tapper.bpm(), std::nullopt);
    clock.advance(500ms);
    EXPECT_EQ(tapper.tap(), 120.0);
    // The reset forgets the last tap as well as the gaps: the tap 250 ms later finds nothing to
    // measure from, and only the one after it gives 240.
    tapper.reset();
    EXPECT_EQ(tapper.bpm(), std::nullopt);
    clock.advance(250ms);
    EXPECT_EQ(tapper.tap(), std::nullopt);
    clock.advance(250ms);
    EXPECT_EQ(tapper.tap(), 240.0);
}

TEST(TapTempo, AStepOfTheWallClockMakesUpNoTempo)
{
    VirtualClock clock;
    TapTempo tapper(clock);
    tapper.tap();
    clock.advance(500ms);
    // The wall clock jumps back an hour between two taps (a time sync): only real time counts.
    clock.setNow(clock.nowUtcMillis() - 3'600'000);
    EXPECT_EQ(tapper.tap(), 120.0);
    clock.advance(500ms);
    // By the wall clock this gap would be 1,500 ms, and its mean with the first 500 would give 60
    // bpm.
    clock.setNow(clock.nowUtcMillis() + 1'000);
    EXPECT_EQ(tapper.tap(), 120.0);
}
