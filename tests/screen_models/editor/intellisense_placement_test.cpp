#include "screen_models/editor/intellisense_placement.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

using Side = IntellisenseHelpSide;

TEST(IntellisensePlacement, TheHelpBoxGoesRightLeftOrBelowAndThePopupAboveNearTheBottom)
{
    const QRectF bounds(0, 0, 1000, 700);
    const QSizeF list(196, 8 * 20 + 17 + 2);
    struct Row {
        const char *what;
        QRectF caret;
        QSizeF list;
        IntellisensePlacement placement;
    };
    const Row rows[] = {
        {"room on the right", {100, 100, 2, 18}, list, {{100, 122}, Side::Right}},
        {"near the right edge", {700, 100, 2, 18}, list, {{446, 122}, Side::Left}},
        // Neither side fits: below the list, pulled back inside the bounds.
        {"narrow window", {200, 100, 2, 18}, list, {{200, 122}, Side::Below}},
        {"near the bottom", {100, 600, 2, 18}, list, {{100, 600 - 4 - 179}, Side::Right}},
        // A caret scrolled past the bounds (the window made smaller): the popup stays inside.
        {"caret below the bounds", {100, 820, 2, 18}, list, {{100, 700 - 179}, Side::Right}},
        {"caret above the bounds", {100, -300, 2, 18}, list, {{100, 0}, Side::Right}},
        // Help alone: right when it fits, else below, never left.
        {"help alone", {100, 100, 2, 18}, {0, 0}, {{100, 122}, Side::Right}},
        {"help alone at the edge", {900, 100, 2, 18}, {0, 0}, {{750, 122}, Side::Below}},
    };
    for (const Row &row : rows) {
        const QRectF rowBounds = QString::fromUtf8(row.what) == u"narrow window" ? QRectF(0, 0, 460, 700) : bounds;
        EXPECT_EQ(computeIntellisensePlacement(rowBounds, row.caret, row.list), row.placement) << row.what;
    }
    // Too tall for above and below: the bottom of the bounds.
    const IntellisensePlacement squeezed = computeIntellisensePlacement(QRectF(0, 0, 1000, 250), QRectF(100, 100, 2, 18), list);
    EXPECT_EQ(squeezed.offset, QPointF(100, 250 - 179));
}

} // namespace
