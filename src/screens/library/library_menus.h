#pragma once

#include <QPoint>
#include <QString>
#include <functional>
#include <vector>

class QAbstractButton;
class QMenu;
class QWidget;

// One entry of an item's pop-up menu.
struct LibraryTileMenuEntry {
    QString label;
    std::function<void()> onSelected;
};

// The keyboard's way to an item's actions: nothing unless enabled; presses the item's own menu
// button when it is shown (a tile narrower than 96 px has none), else runs the fallback, if any.
void showHighlightedActionsMenu(bool enabled, QAbstractButton *menuButton, const std::function<void()> &fallback);

// Where menus opened from the keyboard appear: the centre of the context's window, in screen
// coordinates.
QPoint keyboardMenuAnchor(const QWidget *context);

// Pops up a menu of the entries at the position (screen coordinates) over the context's window;
// choosing an entry runs it. The menu deletes itself when it closes.
QMenu *showLibraryTileActionMenu(QWidget *context, QPoint position, std::vector<LibraryTileMenuEntry> entries);
