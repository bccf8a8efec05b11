/*
 * Compares the hues computed for three app themes with literal degrees.
 */
#include "screen_models/art/theme_art_hues.h"

#include <gtest/gtest.h>

// The hues come from each theme's own primary and secondary colours, in degrees.
TEST(ThemeArtHues, AreThoseOfTheThemesPrimaryAndSecondaryColours)
{
    const struct {
        AppThemeChoice choice;
        double primary;
        double secondary;
    } cases[] = {
        {AppThemeChoice::backstage, 236.3, 226.2},
        {AppThemeChoice::reverb, 174.0, 227.6},
        {AppThemeChoice::analog, 22.3, 41.5},
    };
    for (const auto &c : cases) {
        const ArtHues hues = artHuesOf(c.choice);
        // The table is rounded to one decimal, so 0.1 covers that rounding while still catching a
        // changed theme colour or swapped primary and secondary hues.
        EXPECT_NEAR(hues.primary, c.primary, 0.1) << themeMemberName(c.choice).toStdString();
        EXPECT_NEAR(hues.secondary, c.secondary, 0.1) << themeMemberName(c.choice).toStdString();
    }
}
