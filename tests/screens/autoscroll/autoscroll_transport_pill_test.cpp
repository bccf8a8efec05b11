/*
 * Drives the pill as a user would: builds it for a given playing and fits state, reads the
 * tooltips, sizes and gaps of its buttons, clicks them and counts the callbacks. A second test
 * changes the state of a living pill and checks that the play button follows.
 */
#include "screens/autoscroll/autoscroll_transport_pill.h"

#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/widgets/icon_button.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

ShortcutTooltip *tooltipOf(QWidget *control)
{
    return control->findChild<ShortcutTooltip *>();
}

} // namespace

TEST(AutoscrollTransportPill, ThreeButtonsWithTheirKeysAndPlayDisabledWhenTheSongFits)
{
    struct Case {
        bool playing;
        bool fits;
        const char *tooltip;
        const char *keys;
    };
    const Case cases[] = {
        {false, false, "Play autoscroll", "A"},
        {true, false, "Pause autoscroll", "A"},
        {false, true, "Whole song fits on screen", ""},
    };
    for (const Case &c : cases) {
        int toggles = 0, faster = 0, slower = 0;
        // The counters start at zero for each case, so the clicks below must give exactly one call
        // per enabled button.
        AutoscrollTransportPill pill({c.playing, c.fits, [&] { ++toggles; }, [&] { ++faster; }, [&] { ++slower; }, false},
                                     buildAppTheme(AppThemeChoice::backstage));
        pill.show();
        EXPECT_EQ(pill.playButton()->isEnabled(), !c.fits);
        EXPECT_EQ(tooltipOf(pill.playButton())->message(), c.tooltip);
        EXPECT_EQ(tooltipOf(pill.playButton())->keysLabel(), c.keys);
        EXPECT_EQ(tooltipOf(pill.slowerButton())->keysLabel(), "<");
        EXPECT_EQ(tooltipOf(pill.fasterButton())->keysLabel(), ">");
        for (IconButton *button : {pill.playButton(), pill.slowerButton(), pill.fasterButton()})
            EXPECT_EQ(button->size(), QSize(48, 48));
        // QRect::right() is the last pixel inside, hence the extra 1: a button at 0 with width 48
        // ends at 47, so a neighbour at 52 gives 52 - 47 - 1 = 4.
        EXPECT_EQ(pill.slowerButton()->x() - pill.playButton()->geometry().right() - 1, 4);
        EXPECT_EQ(pill.fasterButton()->x() - pill.slowerButton()->geometry().right() - 1, 4);
        QTest::mouseClick(pill.playButton(), Qt::LeftButton);
        QTest::mouseClick(pill.slowerButton(), Qt::LeftButton);
        QTest::mouseClick(pill.fasterButton(), Qt::LeftButton);
        // A disabled button swallows the click, so the toggle callback must stay unused when the
        // song fits.
        EXPECT_EQ(toggles, c.fits ? 0 : 1);
        EXPECT_EQ(slower, 1);
        EXPECT_EQ(faster, 1);
    }
}

TEST(AutoscrollTransportPill, FollowsThePlayingState)
{
    AutoscrollTransportPill pill({false, false, {}, {}, {}, true}, buildAppTheme(AppThemeChoice::backstage));
    pill.setState(true, false);
    EXPECT_EQ(tooltipOf(pill.playButton())->message(), "Pause autoscroll");
    // Fitting wins over playing: the button is disabled and drops the pause text although playing
    // is still true.
    pill.setState(true, true);
    EXPECT_FALSE(pill.playButton()->isEnabled());
    EXPECT_EQ(tooltipOf(pill.playButton())->message(), "Whole song fits on screen");
}
