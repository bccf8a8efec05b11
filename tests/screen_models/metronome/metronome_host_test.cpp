/*
 * Exercises the host that keeps the metronome's on, paused and counting-in state and turns it into
 * the config an indicator runs from. A fixture plays the page: the host asks it for tempo and
 * beats per bar, and reports messages and changes back to it. Settings come from an in-memory
 * fake, so the tests can plant stored values before a load and read back what a toggle wrote.
 */
#include "screen_models/metronome/metronome_host.h"

#include "fakes/fake_settings_repository.h"

#include <gtest/gtest.h>

namespace {

struct HostFixture {
    // The callbacks go through this-> because the parameters share the members' names. They read
    // the members when called, so they outlive the constructor's arguments.
    explicit HostFixture(std::optional<qint64> tempo = 120, int beatsPerBar = 4)
        : tempo(tempo), beatsPerBar(beatsPerBar),
          host(MetronomeHost::Hooks{settings, [this] { return this->tempo; }, [this] { return this->beatsPerBar; },
                                    [this](const QString &message) { messages << message; }, [this] { ++changes; }})
    {
    }

    FakeSettingsRepository settings;
    std::optional<qint64> tempo;
    int beatsPerBar;
    QStringList messages;
    int changes = 0;
    // Keep this last: its hooks refer to the members above, which must be built before it and
    // destroyed after it.
    MetronomeHost host;
};

} // namespace

TEST(MetronomeHost, WithoutATempoTheToggleOnlySaysSo)
{
    HostFixture page(std::nullopt);
    page.host.toggleMetronome();
    EXPECT_FALSE(page.host.on());
    EXPECT_FALSE(page.host.countingIn().value());
    EXPECT_EQ(page.host.runNumber(), 0);
    EXPECT_EQ(page.messages, QStringList{"No tempo set for this song"});
}

TEST(MetronomeHost, EveryStartIsANewRunThatCountsInWhenMeasuresAreSet)
{
    HostFixture page;
    page.host.toggleMetronome();
    EXPECT_TRUE(page.host.on());
    EXPECT_EQ(page.host.runNumber(), 1);
    EXPECT_TRUE(page.host.countingIn().value());
    MetronomeIndicatorConfig config = page.host.indicatorConfig(true);
    // The count-in is given in beats: the default single measure times 4 beats per bar makes 4.
    EXPECT_EQ(config, (MetronomeIndicatorConfig{120, true, MetronomeMode::countIn, 4, true}));

    // The end of the count-in changes the mode of the current run. The run number moves only at
    // the next start, from 1 to 2, and switching off in between does not raise it.
    page.host.onCountInComplete();
    EXPECT_EQ(page.host.indicatorConfig(true).mode, MetronomeMode::free);
    page.host.toggleMetronome();
    EXPECT_FALSE(page.host.on());
    page.host.toggleMetronome();
    EXPECT_EQ(page.host.runNumber(), 2);
    EXPECT_TRUE(page.messages.isEmpty());
}

TEST(MetronomeHost, ReadsFlashAndAValidCountInFromTheSettings)
{
    struct Case {
        QString stored;
        int measures;
    };
    // Only 0, 1 and 2 are taken; anything else keeps one measure.
    const Case cases[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 1}, {"-1", 1}, {"two", 1}};
    for (const Case &c : cases) {
        // Three beats per bar keep measures and beats apart: "2" must give 6 beats, and the
        // rejected "3" falls back to one measure, so 3 beats.
        HostFixture page(96, 3);
        page.settings.values.insert(MetronomeHost::kCountInMeasuresKey, c.stored);
        page.settings.values.insert(MetronomeHost::kFlashEnabledKey, "false");
        // The checks below do not wait, so the load has to finish within this call.
        Task<> load = page.host.loadMetronomeSettings();
        EXPECT_EQ(page.host.countInMeasures(), c.measures) << c.stored.toStdString();
        EXPECT_FALSE(page.host.flashEnabled().value());
        page.host.toggleMetronome();
        const MetronomeIndicatorConfig config = page.host.indicatorConfig(false);
        EXPECT_EQ(config.countInBeats, c.measures * 3);
        EXPECT_EQ(config.mode, c.measures > 0 ? MetronomeMode::countIn : MetronomeMode::free);
        EXPECT_EQ(config.bpm, 96);
        EXPECT_FALSE(config.flashEnabled);
    }
}

TEST(MetronomeHost, ThePauseHoldsOnlyWhileOnAndAnyToggleOrStopClearsIt)
{
    HostFixture page;
    page.host.togglePause();
    EXPECT_FALSE(page.host.paused());
    page.host.toggleMetronome();
    page.host.togglePause();
    EXPECT_TRUE(page.host.paused());
    // The argument says whether the pause applies to the indicator being configured.
    EXPECT_FALSE(page.host.indicatorConfig(true).running);
    // The stage never pauses.
    EXPECT_TRUE(page.host.indicatorConfig(false).running);
    page.host.toggleMetronome();
    EXPECT_FALSE(page.host.paused());

    page.host.toggleMetronome();
    page.host.togglePause();
    // Counting from here isolates the stop: it clears several states but reports a single change,
    // and a second stop reports none.
    const int before = page.changes;
    page.host.stopMetronome();
    EXPECT_FALSE(page.host.on());
    EXPECT_FALSE(page.host.paused());
    EXPECT_FALSE(page.host.countingIn().value());
    EXPECT_EQ(page.changes, before + 1);
    page.host.stopMetronome();
    EXPECT_EQ(page.changes, before + 1);
}

TEST(MetronomeHost, TheFlashToggleIsStoredAtOnce)
{
    HostFixture page;
    // Flash is on by default, so the first toggle turns it off. The stored text must be there as
    // soon as the call returns.
    page.host.toggleFlash();
    EXPECT_FALSE(page.host.flashEnabled().value());
    EXPECT_EQ(page.settings.values.value(MetronomeHost::kFlashEnabledKey), "false");
    page.host.toggleFlash();
    EXPECT_EQ(page.settings.values.value(MetronomeHost::kFlashEnabledKey), "true");
}
