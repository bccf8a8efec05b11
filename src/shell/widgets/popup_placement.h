#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QAction;
class QMenu;
class QWidget;

// Where a popup opens beside an anchor, in the window's coordinates: under the anchor with their
// left edges lined up (`gap` apart), moved left so that it ends inside the window, above the
// anchor when it would reach past the window's bottom, and, in a window too small for it, from
// the window's top left corner.
QPoint popupPositionInWindow(const QRect &anchor, const QSize &popup, const QSize &window, int gap = 0);

// Opens the menu beside the anchor rectangle (in the coordinates of the anchor's window), placed
// as above; exec waits until it closes.
void popupInWindow(QMenu &menu, QWidget &window, const QRect &anchor, int gap = 0);
QAction *execInWindow(QMenu &menu, QWidget &window, const QRect &anchor, int gap = 0);
