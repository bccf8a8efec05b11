#pragma once

#include <optional>

// What the library header holds besides the search field and the menu button.
struct LibraryHeaderContent {
    bool hasAddOrSort = false; // an add or a sort button is configured
    bool hasTabs = false;      // the page lives in the two-tab shell
    bool hasBandChip = false;
    bool hasBack = false;
    bool showsUpdate = false;  // the update indicator is shown
};

// How the library header lays out at one width.
struct LibraryHeaderLayout {
    bool compact = false;             // no add and no sort button (their keys still act)
    bool tabSwitcherHidden = false;
    bool tabSwitcherIconsOnly = false;
    std::optional<int> tabLabelMaxWidth; // 54 in the compact layout with labels
    bool bandChipNamed = false;
    bool backTitleShown = false;
    int searchWidth = 0;

    bool operator==(const LibraryHeaderLayout &) const = default;
};

// Below this width a page with tabs hides its tab switcher (the menu offers the tabs instead).
inline constexpr int kLibraryTabSwitcherMinWidthPx = 425;

// The header's width rules: which controls show, named or compact, and how wide the search field is.
LibraryHeaderLayout libraryHeaderLayout(int width, const LibraryHeaderContent &content);
