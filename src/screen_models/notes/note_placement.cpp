/*
 * Does the arithmetic of placing notes in a column. computeNoteTuck chooses between cards and
 * pins, and placeApparatus uses that choice to put a stack below the earlier ones. The `placed`
 * list carries the state between calls, so rows must come from top to bottom with a fresh list for
 * each column.
 */
#include "screen_models/notes/note_placement.h"

#include <algorithm>

namespace {

constexpr double kMarginRoomSlackPx = 8;
constexpr double kPinCardGapPx = 4;
constexpr double kPinCardEdgePx = 8;
constexpr double kPinCardMinRoomPx = 120;

} // namespace

NoteTuckPlacement computeNoteTuck(double columnWidth, double rowWidth, double widestCovered, double gap, double minWidthFloor)
{
    const double row = std::min(rowWidth, columnWidth);
    const double widest = std::min(widestCovered, columnWidth);
    const double room = columnWidth - widest - gap - kMarginRoomSlackPx;
    // Column 600, widest row 400 and gap 8 leave 184: cards at 408, 184 wide.
    if (room >= minWidthFloor)
        return {false, widest + gap, std::min(room, kNoteCardMaxWidthPx)};
    // Column 300 and row 290 put the pins at 268, not 298.
    return {true, std::max(0.0, std::min(row + gap, columnWidth - kNotePinBoxPx)), 0};
}

NotePinOverlayPlacement computeNotePinOverlay(double columnWidth, double pinLeft)
{
    const double pinRight = std::min(pinLeft + kNotePinBoxPx, columnWidth);
    const double room = columnWidth - pinRight - kPinCardGapPx - kPinCardEdgePx;
    if (room >= kPinCardMinRoomPx)
        return {false, std::min(room, kNoteCardMaxWidthPx)};
    // No minimum applies on this side, so the width can shrink to 0.
    return {true, std::min(std::max(pinLeft - kPinCardGapPx - kPinCardEdgePx, 0.0), kNoteCardMaxWidthPx)};
}

double noteCardClearanceTop(const std::vector<PlacedNoteStack> &placed, double left, double right, double rowTop)
{
    double top = 0;
    for (const PlacedNoteStack &stack : placed) {
        // Strict comparisons: stacks that only touch at the sides do not push each other down.
        if (left < stack.right && right > stack.left)
            top = std::max(top, stack.bottom - rowTop + kNoteStackGapPx);
    }
    return top;
}

int extendCoveredRowWindow(int count, const std::function<double(int)> &heightOf, int start, double target)
{
    int last = std::min(start + 2, count - 1);
    double sum = 0;
    for (int row = start; row <= last; ++row)
        sum += heightOf(row);
    // With rows 20 high and a target of 90, three rows give 60 and two more are added.
    while (sum < target && last + 1 < count) {
        ++last;
        sum += heightOf(last);
    }
    return last;
}

PlacedApparatus placeApparatus(const NoteTuckPlacement &tuck, double height, double rowTop, std::vector<PlacedNoteStack> &placed)
{
    if (tuck.tucked)
        return {};
    const double left = tuck.left;
    const double right = left + tuck.cardWidth;
    const double top = noteCardClearanceTop(placed, left, right, rowTop);
    // The bottom is kept from the column's top: rowTop 60, top 44 and height 50 store 154 and
    // reserve 94.
    placed.push_back({rowTop + top + height, left, right});
    return {top, top > 0 ? top + height : 0};
}
