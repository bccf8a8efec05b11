/*
 * Pins down the metronome's arithmetic with tables of inputs and expected values. Elapsed time and
 * tempo become a beat position, whose beat count and phase then become a frame of flash, glow and
 * swing. A tick holds the latest frame and passes it on to listeners. Two further tables cover
 * reading the beats per bar from a time signature and placing the overlay next to a docked player.
 */
#include "screen_models/metronome/beat_clock.h"
#include "screen_models/metronome/metronome_overlay_position.h"
#include "screen_models/metronome/metronome_tick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace std::chrono_literals;

TEST(BeatClock, CountsBeatsFromTheElapsedTimeAndNeverDividesByANonTempo)
{
    struct Case {
        std::chrono::microseconds elapsed;
        double bpm;
        double beats;
        double phase;
    };
    // Beats are seconds times bpm over 60: 0.75 s at 120 gives 1.5 beats, and the phase is the 0.5
    // left over. The row one microsecond short of beat 1 checks that the phase is not rounded up
    // to a whole beat.
    const Case cases[] = {
        {0us, 120, 0, 0},
        {750'000us, 120, 1.5, 0.5},
        {499'999us, 120, 0.999998, 0.999998},
        {1'000'000us, 90, 1.5, 0.5},
        // Ten minutes at 120: beat 1,200 falls exactly at 600 s, with nothing carried over.
        {600'000'000us, 120, 1200, 0},
        // No tempo: the clock stays at beat 0.
        {5'000'000us, 0, 0, 0},
        {5'000'000us, -5, 0, 0},
        {5'000'000us, std::numeric_limits<double>::quiet_NaN(), 0, 0},
        {5'000'000us, std::numeric_limits<double>::infinity(), 0, 0},
    };
    for (const Case &c : cases) {
        const BeatPosition position = beatPositionAt(c.elapsed, c.bpm);
        EXPECT_NEAR(position.beats, c.beats, 1e-9) << c.elapsed.count() << " us at " << c.bpm;
        EXPECT_NEAR(position.phase, c.phase, 1e-9) << c.elapsed.count() << " us at " << c.bpm;
        // The phase range is half open, and a NaN phase would fail here too, since both
        // comparisons with it are false.
        EXPECT_TRUE(position.phase >= 0 && position.phase < 1);
    }
    // Compared without a tolerance, unlike the rows above, so rounding may not leave the count a
    // hair under 1,200.
    EXPECT_EQ(beatPositionAt(600s, 120).beats, 1200.0);
}

TEST(BeatClock, ReadsTheBeatsPerBarBeforeTheSlash)
{
    // The number is trimmed and needs no slash after it. Text that is no number, nothing at all,
    // or a value too large for a 32-bit int falls back to 4.
    const std::pair<QString, int> cases[] = {
        {"4/4", 4}, {"3/4", 3}, {"6/8", 6}, {" 12 /8", 12}, {"5", 5}, {"x/4", 4}, {"", 4}, {"/4", 4}, {"99999999999/4", 4},
    };
    for (const auto &[signature, beats] : cases)
        EXPECT_EQ(beatsPerBarFromTimeSignature(signature), beats) << signature.toStdString();
}

TEST(MetronomeFrame, FlashesTheFirstEighthOfABeatAndFadesTheGlowOverItsFirstQuarter)
{
    struct Case {
        double beats;
        double phase;
        bool running;
        bool flashEnabled;
        bool flash;
        double glow;
    };
    // The flash ends at phase 0.08, so 0.079 still flashes and 0.08 does not. The glow falls in a
    // straight line and is gone at 0.25: phase 0.125 gives 1 - 0.125 / 0.25 = 0.5.
    const Case cases[] = {
        {2.0, 0.0, true, true, true, 1.0},
        {2.079, 0.079, true, true, true, 1 - 0.079 / 0.25},
        {2.08, 0.08, true, true, false, 1 - 0.08 / 0.25},
        {2.125, 0.125, true, true, false, 0.5},
        {2.25, 0.25, true, true, false, 0.0},
        {2.9, 0.9, true, true, false, 0.0},
        // Flash off: no flash and no glow; stopped: neither.
        {2.0, 0.0, true, false, false, 0.0},
        {2.0, 0.0, false, true, false, 0.0},
    };
    for (const Case &c : cases) {
        const MetronomeBeatFrame frame = metronomeFrameAt(c.beats, c.phase, c.running, c.flashEnabled);
        EXPECT_EQ(frame.flash, c.flash) << c.phase;
        EXPECT_NEAR(frame.glow, c.glow, 1e-9) << c.phase;
    }
}

TEST(MetronomeFrame, ThePendulumStartsUprightAndReachesAnExtremeOnEveryWholeBeat)
{
    // The first beat goes from upright to one side along a quarter sine. From then on each beat
    // crosses from one extreme to the other, so odd beats end at 1, even ones at -1, and 1.5
    // passes through 0.
    const std::pair<double, double> cases[] = {
        {0, 0}, {0.5, std::sin(std::numbers::pi / 4)}, {1, 1}, {1.5, 0}, {2, -1}, {3, 1}, {4, -1}, {1200, -1},
    };
    for (const auto &[beats, swing] : cases)
        EXPECT_NEAR(metronomeFrameAt(beats, beats - std::floor(beats), true, false).swing, swing, 1e-9) << beats;
}

TEST(MetronomeTick, TellsItsListenersOnlyOfARealChange)
{
    MetronomeTick tick;
    int heard = 0;
    const Subscription listening = tick.listen([&](const MetronomeBeatFrame &) { ++heard; });
    // This equals the frame a new tick starts with, so nobody is told.
    tick.update(false, 0, 0);
    EXPECT_EQ(heard, 0);
    tick.update(true, 0, 1);
    tick.update(true, 0, 1);
    EXPECT_EQ(heard, 1);
    tick.update(true, 0.5, 1);
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(tick.frame(), (MetronomeBeatFrame{true, 0.5, 1}));
}

TEST(MetronomeOverlayPosition, SitsBesideADockedPlayerOrAboveItOnANarrowWindow)
{
    struct Case {
        std::optional<QSizeF> player;
        double windowWidth;
        MetronomeOverlayPosition position;
    };
    // With a player the overlay sits 12 past its width, 320 + 12 = 332. Moved above, it goes back
    // to 16 from the right and 12 over the player: 90 + 12 = 102, while 40 + 12 = 52 is raised to
    // 70.
    const Case cases[] = {
        {std::nullopt, 1200, {16, 70}},
        {std::nullopt, 200, {16, 70}},
        {QSizeF(320, 90), 1200, {332, 70}},
        // 64 + 332 + 8 = 404: from there on it fits beside the player.
        {QSizeF(320, 90), 404, {332, 70}},
        {QSizeF(320, 90), 403, {16, 102}},
        // Above a low player it still keeps 70 from the bottom.
        {QSizeF(320, 40), 380, {16, 70}},
    };
    for (const Case &c : cases) {
        const MetronomeOverlayPosition position = metronomeOverlayPosition(c.player, c.windowWidth);
        EXPECT_EQ(position, c.position) << c.windowWidth << " right " << position.right << " bottom " << position.bottom;
    }
}
