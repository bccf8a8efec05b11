/*
 * Checks the mapping between pointer positions and slider values in both directions, including
 * positions and values outside the track.
 */
#include "screen_models/settings/setting_slider_track.h"

#include <gtest/gtest.h>

namespace {

// The minimum stage text slider: 16 to 40 in 12 steps on a widget 172 wide, inset 12 at each end.
const SettingSliderTrack kStageText{16, 40, 12, 12};

TEST(SettingSliderTrack, ReportsTheNearestStepAndPlacesTheThumbOnIt)
{
    struct Case {
        const char *name;
        double x;
        int expected;
    };
    // The track is 172 - 24 = 148 wide, so a step takes about 12.33 pixels and half a step ends
    // near 18.17. That is why 18.0 still gives 16 and 18.4 gives 18.
    const std::vector<Case> cases{
        {"left of the track", 0, 16},      {"the track's start", 12, 16},      {"just short of half a step", 18.0, 16},
        {"past half a step", 18.4, 18},    {"the middle", 86, 28},             {"the track's end", 160, 40},
        {"right of the track", 500, 40},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(kStageText.valueAt(row.x, 172), row.expected);
    }
    EXPECT_DOUBLE_EQ(kStageText.xOf(16, 172), 12);
    EXPECT_DOUBLE_EQ(kStageText.xOf(28, 172), 86);
    EXPECT_DOUBLE_EQ(kStageText.xOf(99, 172), 160) << "a value past max sits at the end";
    // Here the insets take 24 of 10 pixels and leave no track to divide by, so the minimum is
    // returned.
    EXPECT_EQ(kStageText.valueAt(5, 10), 16) << "a widget narrower than its insets";
}

} // namespace
