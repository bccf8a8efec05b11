#include "screen_models/library/library_header_layout.h"

#include <gtest/gtest.h>

// Found by the test framework next to the type.
static void PrintTo(const LibraryHeaderLayout &l, std::ostream *os)
{
    *os << "{compact " << l.compact << ", hidden " << l.tabSwitcherHidden << ", iconsOnly " << l.tabSwitcherIconsOnly
        << ", labelMax " << l.tabLabelMaxWidth.value_or(-1) << ", chipNamed " << l.bandChipNamed << ", backTitle "
        << l.backTitleShown << ", search " << l.searchWidth << "}";
}

namespace {

struct HeaderCase {
    int width;
    LibraryHeaderLayout expected;
};

} // namespace

// The Songs tab: tabs, add and sort, no chip, no back button, no update.
TEST(LibraryHeaderLayout, TabbedPageNarrowsThenHidesItsSwitcher)
{
    const LibraryHeaderContent songs{.hasAddOrSort = true, .hasTabs = true};
    const HeaderCase cases[] = {
        {1000, {.searchWidth = 220}},
        {700, {.searchWidth = 90}},                                  // wide, the search field takes what is left
        {600, {.compact = true, .tabLabelMaxWidth = 54, .searchWidth = 198}},
        {425, {.compact = true, .tabLabelMaxWidth = 54, .searchWidth = 44}},
        {424, {.compact = true, .tabSwitcherHidden = true, .tabLabelMaxWidth = 54, .searchWidth = 220}},
        {300, {.compact = true, .tabSwitcherHidden = true, .tabSwitcherIconsOnly = true, .searchWidth = 128}},
    };
    for (const HeaderCase &c : cases)
        EXPECT_EQ(libraryHeaderLayout(c.width, songs), c.expected) << c.width;
}

// A pushed page with a back button, a band chip, a sort button and the update indicator.
TEST(LibraryHeaderLayout, NamesTheChipAndBackTitleOnlyWithRoomAndNeverOverflows)
{
    const LibraryHeaderContent page{.hasAddOrSort = true, .hasBandChip = true, .hasBack = true, .showsUpdate = true};
    const HeaderCase cases[] = {
        {1200, {.bandChipNamed = true, .backTitleShown = true, .searchWidth = 220}},
        {700, {.bandChipNamed = true, .searchWidth = 64}},
        // Compact: the search field gives way to the controls beside it.
        {480, {.compact = true, .bandChipNamed = true, .searchWidth = 62}},
        {300, {.compact = true, .searchWidth = 2}},
        {250, {.compact = true, .searchWidth = 0}},
    };
    for (const HeaderCase &c : cases)
        EXPECT_EQ(libraryHeaderLayout(c.width, page), c.expected) << c.width;
}
