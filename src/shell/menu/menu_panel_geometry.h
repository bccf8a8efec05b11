#pragma once

#include <QRect>
#include <QSize>

// Where the open menu's panel stands in a window: 6 below the 44-high top bar, centred, at least
// 12 from the left, right and bottom edges, at most 380 wide and as tall as its content allows.
inline constexpr int kMenuTopBarHeightPx = 44;
inline constexpr int kMenuPanelGapPx = 6;
inline constexpr int kMenuPanelMarginPx = 12;
inline constexpr int kMenuPanelMaxWidthPx = 380;

QRect menuPanelGeometry(QSize window, int contentHeight);
