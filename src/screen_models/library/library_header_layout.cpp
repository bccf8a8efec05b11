/*
 * Works out which parts of the library header fit a given width and how wide the search field may
 * be. It first decides between the full and the compact form, then how the tabs are shown, then
 * whether the band name and back title have room. The search field gets what remains. Each
 * decision feeds the later sums, so the order matters.
 */
#include "screen_models/library/library_header_layout.h"

#include <algorithm>

namespace {

// The caption inset, and the room kept beside a control that is just wide enough.
constexpr int kCaptionInsetPx = 70;
constexpr int kSlackPx = 44;
constexpr int kAddAndSortPx = 221;
constexpr int kTabsWidePx = 289;
constexpr int kTabsCompactPx = 166;
constexpr int kTabsIconsOnlyPx = 108;
constexpr int kTabGapPx = 12;
constexpr int kBandChipPx = 60;
constexpr int kBandChipSlotPx = 68;
constexpr int kBandNamePx = 120;
constexpr int kBackPx = 56;
constexpr int kBackTitlePx = 168;
constexpr int kBackTitleNeedPx = 216;
constexpr int kIconButtonPx = 48; // the update indicator, the menu button
constexpr int kSearchMinPx = 44;
constexpr int kSearchMaxPx = 220;

int when(bool condition, int px)
{
    return condition ? px : 0;
}

} // namespace

LibraryHeaderLayout libraryHeaderLayout(int width, const LibraryHeaderContent &c)
{
    LibraryHeaderLayout layout;
    const int chipAndBack = when(c.hasBandChip, kBandChipPx) + when(c.hasBack, kBackPx);
    // With tabs and the add and sort controls alone this is 70 + 221 + 289 = 580, so the header
    // turns compact below 624.
    const int fullNeed = kCaptionInsetPx + when(c.hasAddOrSort, kAddAndSortPx) + when(c.hasTabs, kTabsWidePx) + chipAndBack
                         + when(c.showsUpdate, kIconButtonPx);
    layout.compact = width - fullNeed < kSlackPx;
    layout.tabSwitcherHidden = c.hasTabs && width < kLibraryTabSwitcherMinWidthPx;
    const bool switcherShown = c.hasTabs && !layout.tabSwitcherHidden;
    if (layout.compact && c.hasTabs) {
        // With tabs alone this is 70 + 48 + 166 = 284, so the labels give way to icons below 328.
        const int compactNeed = kCaptionInsetPx + kIconButtonPx + kTabsCompactPx + chipAndBack
                                + when(c.showsUpdate, kIconButtonPx);
        layout.tabSwitcherIconsOnly = width - compactNeed < kSlackPx;
        if (!layout.tabSwitcherIconsOnly)
            layout.tabLabelMaxWidth = 54;
    }

    int tabAllowance = 0;
    if (switcherShown)
        tabAllowance = !layout.compact ? 210 : layout.tabSwitcherIconsOnly ? 120 : 230;
    const int reserved = (layout.compact ? 172 : 400) + tabAllowance + chipAndBack;
    // With only a band chip, 400 + 60 is reserved, so the name appears from 460 + 120 + 44 = 624.
    layout.bandChipNamed = c.hasBandChip && width - reserved - kBandNamePx >= kSlackPx;
    // Never true in the compact form, where less than the slack is left even before the title's
    // need is taken off.
    layout.backTitleShown = c.hasBack && width - fullNeed - kBackTitleNeedPx >= kSlackPx;

    // An optional text that was granted above is paid for here, at the search field's expense.
    int search = std::clamp(width - reserved - when(layout.bandChipNamed, kBandNamePx) - when(layout.backTitleShown, kBackTitlePx),
                            kSearchMinPx, kSearchMaxPx);
    int switcherSlot = 0;
    if (switcherShown)
        switcherSlot = (!layout.compact ? kTabsWidePx : layout.tabSwitcherIconsOnly ? kTabsIconsOnlyPx : kTabsCompactPx) + kTabGapPx;
    // Adds up what stands beside the search field in the chosen form, as the reserved figure above
    // is only an allowance.
    const int others = 8 + when(c.hasBack, kBackPx + when(layout.backTitleShown, kBackTitlePx))
                       + when(c.hasBandChip, kBandChipSlotPx + when(layout.bandChipNamed, kBandNamePx)) + switcherSlot
                       + (!layout.compact && c.hasAddOrSort ? kAddAndSortPx : kIconButtonPx) + when(c.showsUpdate, kIconButtonPx)
                       + kCaptionInsetPx;
    // The clamp can promise more than there is. At width 150 with no optional parts it gives 44,
    // but the others take 8 + 48 + 70 = 126, so the search shrinks to 24. It may reach 0 but never
    // goes negative.
    if (search > width - others)
        search = std::max(0, width - others);
    layout.searchWidth = search;
    return layout;
}
