/*
 * Runs the metronome sequence on a virtual clock and checks what it shows and when. Once started,
 * the sequence waits out a fixed delay, then publishes frames to a tick while it counts in, and
 * reports when the count-in is complete. The recorder below stores each frame, number and
 * completion with its time, so the tests advance the clock first and examine the records
 * afterwards. Later tests change the config in mid-run to see which changes restart the sequence.
 */
#include "screen_models/metronome/metronome_sequence.h"
#include "screen_models/metronome/metronome_tick.h"

#include "fakes/virtual_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

using namespace std::chrono_literals;

namespace {

// A sequence on virtual time with everything it shows recorded: the count-in number at each
// change, and every tick frame with the time since the clock started.
struct SequenceRun {
    // Listening begins before the sequence exists, so its very first frame is recorded too. The
    // sequence is created in the body, once everything its callbacks write to has been built.
    explicit SequenceRun(MetronomeIndicatorConfig config)
        : listening(tick.listen([this](const MetronomeBeatFrame &frame) { frames.push_back({sinceStart(), frame}); }))
    {
        sequence.emplace(clock, tick, config,
                         MetronomeSequence::Callbacks{[this] { completedAt.push_back(sinceStart()); },
                                                      [this] {
                                                          // The optional is still empty while emplace
                                                          // constructs its value, so a change reported during
                                                          // construction has no sequence to ask and is
                                                          // skipped.
                                                          if (sequence)
                                                              shown.push_back({sinceStart(), sequence->countInNumber()});
                                                      }});
    }

    // Zero is the moment the beat clock starts, not the moment of creation; times within the start
    // delay come out negative.
    std::chrono::milliseconds sinceStart() const { return std::chrono::milliseconds(clock.nowUtcMillis() - started) - MetronomeSequence::kStartDelay; }
    // The count-in numbers in the order they showed, each with the time it appeared.
    std::vector<std::pair<std::chrono::milliseconds, int>> numbers() const
    {
        std::vector<std::pair<std::chrono::milliseconds, int>> out;
        // A change can be reported while the number stays the same, so repeats are folded: none,
        // 1, 1, 2 gives 1, 2. Only the previous entry is compared, so a count that began again
        // would show up as a second 1.
        for (const auto &[at, number] : shown)
            if (number && (out.empty() || out.back().second != *number))
                out.push_back({at, *number});
        return out;
    }

    VirtualClock clock;
    // Read from the clock, so it has to be declared after it.
    qint64 started = clock.nowUtcMillis();
    MetronomeTick tick;
    std::vector<std::pair<std::chrono::milliseconds, MetronomeBeatFrame>> frames;
    std::vector<std::pair<std::chrono::milliseconds, std::optional<int>>> shown;
    std::vector<std::chrono::milliseconds> completedAt;
    Subscription listening;
    // Declared last so that it is destroyed first, while the clock, the tick and the records it
    // uses still exist.
    std::optional<MetronomeSequence> sequence;
};

// Takes the count-in as a total number of beats, not measures. Tests that look only at the frames
// pass 0.
MetronomeIndicatorConfig countingIn(double bpm, int beats, bool flash = true)
{
    return {bpm, true, MetronomeMode::countIn, beats, flash};
}

} // namespace

TEST(MetronomeSequence, TheClockStartsFourHundredFiftyMillisecondsAfterTheStart)
{
    SequenceRun run(countingIn(120, 4));
    ASSERT_TRUE(run.sequence->starting());
    run.clock.advance(449ms);
    EXPECT_FALSE(run.sequence->clockRunning());
    EXPECT_TRUE(run.frames.empty());
    run.clock.advance(1ms);
    EXPECT_FALSE(run.sequence->starting());
    EXPECT_TRUE(run.sequence->clockRunning());
    run.clock.advance(20ms);
    // 20 ms at 120 bpm is 0.04 beats. Being above 0 also shows that a frame has come within those
    // 20 ms.
    EXPECT_GT(run.sequence->beats(), 0);
    EXPECT_LT(run.sequence->beats(), 0.05);
}

TEST(MetronomeSequence, ACountInShowsEachBeatNumberForOneBeatThenRunsFree)
{
    struct Case {
        double bpm;
        int countInBeats;
        // Whole milliseconds: a beat at 90 bpm lasts 666.67 ms and is cut to 666. Over the seven
        // beats up to completion that adds up to under 5 ms, which the tolerance of 18 absorbs.
        std::chrono::milliseconds beat;
    };
    // One measure of 4/4 at 120, two measures of 3/4 at 120 (1 to 6), one of 6/8 at 90.
    const Case cases[] = {{120, 4, 500ms}, {120, 6, 500ms}, {90, 6, 666ms}};
    for (const Case &c : cases) {
        SequenceRun run(countingIn(c.bpm, c.countInBeats));
        // One beat passes before number 1, then one for each number, and one more is left over to
        // catch a late or repeated completion. Four beats at 120 complete at 2,500 ms and run
        // until 3,000.
        run.clock.advance(MetronomeSequence::kStartDelay + c.beat * (c.countInBeats + 2));
        const auto numbers = run.numbers();
        // Must stop the test on failure, because the loop indexes up to this count.
        ASSERT_EQ(static_cast<int>(numbers.size()), c.countInBeats) << c.countInBeats;
        for (int at = 0; at < c.countInBeats; ++at) {
            EXPECT_EQ(numbers[at].second, at + 1);
            // Each number shows within a frame of its beat's start: the first one beat after the clock starts.
            EXPECT_NEAR(numbers[at].first.count(), (c.beat * (at + 1)).count(), 17 + 1) << at;
        }
        ASSERT_EQ(run.completedAt.size(), 1u);
        EXPECT_NEAR(run.completedAt.front().count(), (c.beat * (c.countInBeats + 1)).count(), 18);
        EXPECT_EQ(run.sequence->countInNumber(), std::nullopt);
    }
}

TEST(MetronomeSequence, FlashesOnlyInTheFirstFortyMillisecondsOfEachBeatAndGlowsOnlyInItsFirstQuarter)
{
    SequenceRun run(countingIn(120, 0));
    run.clock.advance(MetronomeSequence::kStartDelay + 10s);
    std::map<int, int> flashesPerBeat;
    for (const auto &[at, frame] : run.frames) {
        // Milliseconds since the last beat, with 500 to a beat at 120 bpm: a frame at 1,040 ms is
        // 40 into beat 2. The limits of 40 and 125 are 0.08 and 0.25 of a beat.
        const double intoBeatMs = std::fmod(static_cast<double>(at.count()), 500.0);
        if (frame.flash) {
            EXPECT_LT(intoBeatMs, 40) << at.count();
            ++flashesPerBeat[static_cast<int>(at.count() / 500)];
        }
        if (frame.glow > 0) {
            EXPECT_LT(intoBeatMs, 125) << at.count();
        }
        EXPECT_NEAR(frame.glow, intoBeatMs < 125 ? 1 - intoBeatMs / 125 : 0, 1e-6) << at.count();
    }
    // Every beat flashes at least once at 60 frames a second.
    EXPECT_GE(flashesPerBeat.size(), 19u);
}

TEST(MetronomeSequence, WithFlashOffThePendulumSwingsWithoutFlashOrGlow)
{
    SequenceRun run(countingIn(120, 0, false));
    run.clock.advance(MetronomeSequence::kStartDelay + 3s);
    double widest = 0;
    for (const auto &[at, frame] : run.frames) {
        EXPECT_FALSE(frame.flash);
        EXPECT_EQ(frame.glow, 0);
        widest = std::max(widest, std::abs(frame.swing));
    }
    // The swing reaches 1 or -1 exactly on a whole beat, where no frame has to fall, so the bound
    // stays a little lower.
    EXPECT_GT(widest, 0.95);
}

TEST(MetronomeSequence, StoppingClearsTheTickAndResumingCountsInAgainFromOne)
{
    SequenceRun run(countingIn(120, 4));
    // 1,200 ms is 2.4 beats, and number 2 shows from beat 2 to beat 3.
    run.clock.advance(MetronomeSequence::kStartDelay + 1200ms);
    EXPECT_EQ(run.sequence->countInNumber(), 2);

    MetronomeIndicatorConfig paused = run.sequence->config();
    paused.running = false;
    // The frame and the number must be cleared by this call itself, as the clock does not move
    // before the checks.
    run.sequence->setConfig(paused);
    EXPECT_EQ(run.tick.frame(), MetronomeBeatFrame{});
    EXPECT_EQ(run.sequence->countInNumber(), std::nullopt);
    // Longer than the rest of the count-in, so a timer left running would have reported a
    // completion by now.
    run.clock.advance(5s);
    EXPECT_EQ(run.tick.frame(), MetronomeBeatFrame{});
    EXPECT_TRUE(run.completedAt.empty());

    // Another field changing restarts nothing.
    MetronomeIndicatorConfig flashOff = paused;
    flashOff.flashEnabled = false;
    run.sequence->setConfig(flashOff);
    EXPECT_FALSE(run.sequence->starting());

    MetronomeIndicatorConfig resumed = flashOff;
    resumed.running = true;
    run.sequence->setConfig(resumed);
    EXPECT_TRUE(run.sequence->starting());
    // The delay applies again, then 520 ms is 1.04 beats. Had the old position of 2.4 been kept,
    // the number would not be 1.
    run.clock.advance(MetronomeSequence::kStartDelay + 520ms);
    EXPECT_EQ(run.sequence->countInNumber(), 1);
    EXPECT_NEAR(run.sequence->beats(), 1.04, 0.04);
}

TEST(MetronomeSequence, TurningFreeAfterTheCountInGoesOnWithoutARestart)
{
    SequenceRun run(countingIn(120, 4));
    // The count-in is complete at beat 5, 2,500 ms in, so the mode changes 100 ms after that.
    run.clock.advance(MetronomeSequence::kStartDelay + 2600ms);
    ASSERT_EQ(run.completedAt.size(), 1u);
    MetronomeIndicatorConfig free = run.sequence->config();
    free.mode = MetronomeMode::free;
    run.sequence->setConfig(free);
    EXPECT_FALSE(run.sequence->starting());
    // 2,600 + 400 = 3,000 ms is beat 6. After a restart these 400 ms would not even outlast the
    // start delay.
    run.clock.advance(400ms);
    EXPECT_NEAR(run.sequence->beats(), 6, 0.04);
}

TEST(MetronomeSequence, TenMinutesAtSixtyFramesASecondDoNotDrift)
{
    SequenceRun run(countingIn(120, 0));
    run.clock.advance(MetronomeSequence::kStartDelay + 600s);
    // The last frame came within one frame of 600 s, and its beat is its own time at 120 bpm.
    ASSERT_FALSE(run.frames.empty());
    const double lastFrameSeconds = std::chrono::duration<double>(run.frames.back().first).count();
    EXPECT_NEAR(lastFrameSeconds, 600, 0.017);
    // This tight bound ties the beat to the frame's own time, so small errors added up frame by
    // frame would show. The looser one below allows for the last frame: 17 ms at two beats a
    // second is 0.034.
    EXPECT_NEAR(run.sequence->beats(), lastFrameSeconds * 2, 1e-6);
    EXPECT_NEAR(run.sequence->beats(), 1200, 0.034);
}
