/*
 * Fits the panel into the window, with width and height limit held at zero or more in a tiny one.
 * A 400 by 600 window gives left 12, top 50, width 376 and a height of at most 538.
 */
#include "shell/menu/menu_panel_geometry.h"

#include <algorithm>

QRect menuPanelGeometry(QSize window, int contentHeight)
{
    const int top = kMenuTopBarHeightPx + kMenuPanelGapPx;
    const int width = std::max(0, std::min(kMenuPanelMaxWidthPx, window.width() - 2 * kMenuPanelMarginPx));
    const int maxHeight = std::max(0, window.height() - top - kMenuPanelMarginPx);
    return {(window.width() - width) / 2, top, width, std::min(contentHeight, maxHeight)};
}
