/*
 * Picks a side for the help box, sizes the whole popup for that side, then fits it into the
 * bounds. The side comes first because width and height depend on it. Vertically, below the caret
 * is tried before above.
 */
#include "screen_models/editor/intellisense_placement.h"

#include <algorithm>

IntellisensePlacement computeIntellisensePlacement(const QRectF &bounds, const QRectF &caret, const QSizeF &list)
{
    const double helpWidth = kIntellisenseHelpSize.width();
    const double helpHeight = kIntellisenseHelpSize.height();
    const double gap = list.width() > 0 ? kIntellisenseGapPx : 0;
    double x = caret.left();
    IntellisenseHelpSide side = IntellisenseHelpSide::Below;
    if (caret.left() + list.width() + gap + helpWidth <= bounds.right()) {
        // With bounds from 0 to 800, a caret at 500 and a list 200 wide, the right side would end
        // at 954, so the popup starts at 246 with the help box on the left.
        side = IntellisenseHelpSide::Right;
    } else if (list.width() > 0 && bounds.left() <= caret.left() - helpWidth - kIntellisenseGapPx &&
               caret.left() + list.width() <= bounds.right()) {
        side = IntellisenseHelpSide::Left;
        x = caret.left() - helpWidth - kIntellisenseGapPx;
    }
    double width = 0;
    double height = 0;
    if (side == IntellisenseHelpSide::Below) {
        width = std::max(list.width(), helpWidth);
        height = list.height() + gap + helpHeight;
    } else {
        width = list.width() + gap + helpWidth;
        height = std::max(list.height(), helpHeight);
    }
    // The inner max keeps the upper limit from falling under the lower one, as std::clamp
    // requires; a popup wider than the bounds starts at their left edge.
    x = std::clamp(x, bounds.left(), std::max(bounds.left(), bounds.right() - width));
    double y = caret.bottom() + kIntellisenseGapPx;
    if (y + height > bounds.bottom()) {
        y = caret.top() - kIntellisenseGapPx - height;
        if (y < bounds.top())
            y = std::max(bounds.top(), bounds.bottom() - height);
    }
    // A caret scrolled out of the bounds (a window made smaller under it) keeps the popup inside.
    y = std::clamp(y, bounds.top(), std::max(bounds.top(), bounds.bottom() - height));
    return {{x, y}, side};
}
