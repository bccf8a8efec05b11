/*
 * Computes a clamped spot in window coordinates from the menu's size hint, then maps it to the
 * screen, where QMenu expects it.
 */
#include "shell/widgets/popup_placement.h"

#include <QMenu>
#include <algorithm>

QPoint popupPositionInWindow(const QRect &anchor, const QSize &popup, const QSize &window, int gap)
{
    const int x = std::max(0, std::min(anchor.left(), window.width() - popup.width()));
    // QRect::bottom() is top + height - 1, hence the + 1: top 10, height 20 and gap 4 give 34.
    int y = anchor.bottom() + 1 + gap;
    if (y + popup.height() > window.height())
        y = anchor.top() - gap - popup.height();
    // The outer max wins when the popup is taller than the window.
    y = std::max(0, std::min(y, window.height() - popup.height()));
    return {x, y};
}

namespace {

QPoint globalPosition(QMenu &menu, QWidget &window, const QRect &anchor, int gap)
{
    // Polishing applies the style first, so that the size hint measures the menu as it will look.
    menu.ensurePolished();
    return window.mapToGlobal(popupPositionInWindow(anchor, menu.sizeHint(), window.size(), gap));
}

} // namespace

void popupInWindow(QMenu &menu, QWidget &window, const QRect &anchor, int gap)
{
    menu.popup(globalPosition(menu, window, anchor, gap));
}

QAction *execInWindow(QMenu &menu, QWidget &window, const QRect &anchor, int gap)
{
    return menu.exec(globalPosition(menu, window, anchor, gap));
}
