/*
 * Runs the chart's text size, its display switches and the chord help instrument through stored
 * text and user changes. The text size follows the chart width until a size is chosen, and a
 * chosen size reaches the storing callback once 200 ms have passed or flush is called. A
 * VirtualClock moved by hand makes that wait exact.
 */
#include "screen_models/chart_view/chart_text_size.h"
#include "screen_models/chart_view/chart_view_settings.h"

#include "fakes/virtual_clock.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(ChartTextSize, AnEnlargeIsStoredAfterAQuietPeriodOrAtOnceOnClose)
{
    VirtualClock clock;
    std::vector<int> stored;
    ChartTextSize size(clock, [&](int value) { stored.push_back(value); });
    EXPECT_EQ(size.effective(1000), 22);
    EXPECT_EQ(size.effective(1400), 28);
    EXPECT_EQ(size.effective(799), 16);
    // The step starts from the size for the given width: 22 at 1000, plus a step of 2, makes 24.
    ASSERT_TRUE(size.change(+ChartTextSize::kStep, 1000));
    EXPECT_EQ(size.effective(1000), 24);
    clock.advance(199ms);
    EXPECT_TRUE(stored.empty());
    clock.advance(1ms);
    EXPECT_EQ(stored, std::vector<int>{24});

    ASSERT_TRUE(size.change(+ChartTextSize::kStep, 1000));
    clock.advance(100ms);
    size.flush();
    EXPECT_EQ(stored, (std::vector<int>{24, 26}));
    // flush has already stored 26, so the second that passes here must not store it again.
    clock.advance(1s);
    EXPECT_EQ(stored.size(), 2u);
    // A pinch that lands on the current size stores nothing; sizes stop at the bounds.
    EXPECT_FALSE(size.set(26));
    // 100 is cut to 40, which still differs from 26, so set reports a change; a further step up
    // from 40 does not.
    EXPECT_TRUE(size.set(100));
    EXPECT_EQ(size.chosen(), 40);
    EXPECT_FALSE(size.change(+ChartTextSize::kStep, 1000));
    EXPECT_TRUE(size.set(3));
    EXPECT_EQ(size.chosen(), 12);
}

TEST(ChartTextSize, AStoredSizeIsClampedAndGarbageKeepsTheWidthDefault)
{
    VirtualClock clock;
    struct Case {
        std::optional<QString> stored;
        std::optional<double> chosen;
    };
    // Only whole numbers count, and they are clamped to 12..40: 50 becomes 40 and 4 becomes 12,
    // while abc and 18.5 leave no chosen size.
    const Case cases[] = {{u"50"_qs, 40}, {u"abc"_qs, std::nullopt}, {u"18"_qs, 18}, {u"4"_qs, 12}, {std::nullopt, std::nullopt}, {u"18.5"_qs, std::nullopt}};
    for (const Case &c : cases) {
        ChartTextSize size(clock, [](int) {});
        size.loadStored(c.stored);
        EXPECT_EQ(size.chosen(), c.chosen) << c.stored.value_or(u"none"_qs).toStdString();
    }
}

TEST(ChartDisplaySwitches, OnlyTrueAndFalseChangeASwitch)
{
    ChartDisplaySwitches switches;
    // The value "no" is neither true nor false, so comments stays on, as notes does with no stored
    // value.
    switches.applyStored({{u"show_chords"_qs, u"false"_qs}, {u"show_comments"_qs, u"no"_qs}, {u"chord_help_visible"_qs, u"true"_qs}});
    EXPECT_FALSE(switches.chords);
    EXPECT_TRUE(switches.comments);
    EXPECT_TRUE(switches.notes);
    EXPECT_TRUE(switches.chordHelp);
    EXPECT_TRUE(ChartDisplaySwitches::storedKeys().contains(u"chart_text_size"_qs));
}

TEST(ChordHelpInstrumentState, TheStoredInstrumentGivesWayToAnEnabledOne)
{
    using I = ChordDiagramInstrument;
    struct Case {
        std::optional<QString> stored;
        std::optional<QString> enabled;
        I instrument;
    };
    // A stored instrument outside the enabled list is replaced by one from it. This setting spells
    // the four-string bass "bass", so "bass4" is unknown here and ends at guitar.
    const Case cases[] = {
        {u"bass"_qs, u"piano,ukulele"_qs, I::piano},
        {u"bass"_qs, std::nullopt, I::bass4},
        {u"baritone_ukulele"_qs, u"baritone_ukulele"_qs, I::ukuleleBaritone},
        {u"bass4"_qs, std::nullopt, I::guitar},
        {std::nullopt, u"ukulele"_qs, I::ukulele},
    };
    for (const Case &c : cases) {
        ChordHelpInstrumentState state;
        state.applyStored(c.stored, c.enabled);
        EXPECT_EQ(state.instrument(), c.instrument) << c.stored.value_or(u"none"_qs).toStdString();
    }

    ChordHelpInstrumentState state;
    EXPECT_EQ(state.choose(I::bass4), u"bass"_qs);
    // A pick on the page outlives a later load of the stored instrument.
    state.applyStored(u"piano"_qs, std::nullopt);
    EXPECT_EQ(state.instrument(), I::bass4);
    EXPECT_EQ(state.next(), I::guitar);
    // With guitar alone enabled, the earlier pick of bass4 no longer holds and there is nothing to
    // step to.
    state.reloadEnabled(u"guitar"_qs);
    EXPECT_EQ(state.instrument(), I::guitar);
    EXPECT_EQ(state.next(), std::nullopt);
}
