#pragma once

#include "shell/keyboard/key_combination.h"

#include <functional>
#include <optional>
#include <vector>

class ListNavigation;

// The key hook of a search field above a list: the screen's own hook first, then, while the search
// field has focus, Up, Down, Home, End and the page keys move the list (Left and Right too in a
// grid; in a list they stay with the caret). Key-down and key-repeat only. True when handled.
bool interceptSearchListKeys(const KeyPress &press, const std::function<bool()> &isActive,
                             const std::function<ListNavigation *()> &navigator, const std::function<bool(const KeyPress &)> &onKey,
                             const std::function<bool()> &searchHasFocus, bool grid = false);

// The extra keys of a multi-select picker, on key-down only: Ctrl+A selects every visible item
// (also from the search field); Ctrl+Enter confirms; Enter in the search field and Space in the
// list toggle the highlighted item. True when handled.
template<typename Item>
bool multiSelectPickerKeys(const KeyPress &press, std::optional<int> highlightedIndex, bool listHasFocus, bool searchHasFocus,
                           const std::vector<Item> &visibleItems, const std::function<void()> &onConfirm,
                           const std::function<void(const std::vector<Item> &)> &onSelectAll,
                           const std::function<void(std::optional<int>, const std::vector<Item> &)> &onToggle)
{
    if (press.isRepeat)
        return false;
    const KeyCombination &c = press.combination;
    const bool enter = c.key == Qt::Key_Return || c.key == Qt::Key_Enter;
    if (c.control && c.key == Qt::Key_A) {
        onSelectAll(visibleItems);
        return true;
    }
    if (c.control && enter) {
        onConfirm();
        return true;
    }
    if ((enter && searchHasFocus) || (c.key == Qt::Key_Space && listHasFocus)) {
        onToggle(highlightedIndex, visibleItems);
        return true;
    }
    return false;
}
