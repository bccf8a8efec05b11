/*
 * Offers a key press to the screen's own hook first and moves the list only if that hook declines
 * it and the search field has focus.
 */
#include "shell/keyboard/search_list_keys.h"

#include "shell/keyboard/list_navigation.h"

bool interceptSearchListKeys(const KeyPress &press, const std::function<bool()> &isActive,
                             const std::function<ListNavigation *()> &navigator, const std::function<bool(const KeyPress &)> &onKey,
                             const std::function<bool()> &searchHasFocus, bool grid)
{
    // An inactive screen gets nothing, not even its own hook.
    if (!isActive())
        return false;
    if (onKey && onKey(press))
        return true;
    // Fetched only after the hook has run, so it reflects whatever the hook changed; a null
    // navigator leaves the key unhandled.
    ListNavigation *list = navigator ? navigator() : nullptr;
    if (!searchHasFocus() || list == nullptr)
        return false;
    switch (press.combination.key) {
    case Qt::Key_Down: list->moveNext(); return true;
    case Qt::Key_Up: list->movePrevious(); return true;
    case Qt::Key_Right:
        // Returning false lets the key go on, so the caret can move.
        if (!grid)
            return false;
        list->moveRight();
        return true;
    case Qt::Key_Left:
        if (!grid)
            return false;
        list->moveLeft();
        return true;
    case Qt::Key_Home: list->moveFirst(); return true;
    case Qt::Key_End: list->moveLast(); return true;
    case Qt::Key_PageDown: list->moveNextPage(); return true;
    case Qt::Key_PageUp: list->movePreviousPage(); return true;
    default: return false;
    }
}
