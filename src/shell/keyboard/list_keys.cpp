/*
 * Maps one key press to a ListNavigation call and answers whether the list took it. The options
 * decide which keys the list claims, so a key it has no use for, such as Enter when nothing can be
 * opened, stays free for the caller to pass on.
 */
#include "shell/keyboard/list_keys.h"

#include "shell/keyboard/list_navigation.h"

bool handleListKey(const KeyPress &press, ListNavigation &navigation, const ListKeyOptions &options)
{
    if (options.itemCount == 0)
        return false;
    const bool ctrl = press.combination.control;
    switch (press.combination.key) {
    case Qt::Key_Down:
        if (ctrl)
            return false;
        // The key counts as handled whether or not the selection can still move, so holding Down
        // does not spill over into other bindings at the end of the list.
        navigation.moveNext();
        return true;
    case Qt::Key_Up:
        if (ctrl)
            return false;
        navigation.movePrevious();
        return true;
    case Qt::Key_Right:
        // With a callback, a held Right runs it once; the repeats are swallowed.
        if (!options.onRightArrow)
            navigation.moveRight();
        else if (!press.isRepeat)
            options.onRightArrow(navigation.selectedIndex());
        return true;
    case Qt::Key_Left: navigation.moveLeft(); return true;
    case Qt::Key_Home: navigation.moveFirst(); return true;
    case Qt::Key_End: navigation.moveLast(); return true;
    case Qt::Key_PageDown: navigation.moveNextPage(); return true;
    case Qt::Key_PageUp: navigation.movePreviousPage(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!options.canOpen || ctrl)
            return false;
        navigation.openSelected();
        return true;
    case Qt::Key_Delete:
        if (!options.canDelete)
            return false;
        navigation.deleteSelected();
        return true;
    default: return false;
    }
}
