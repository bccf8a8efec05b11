#pragma once

#include <functional>
#include <vector>

// Where a row's notes go: as cards in the margin right of the lyrics, or, where the column has
// no room for the narrowest card, as pins beside the row's own text.
struct NoteTuckPlacement {
    bool tucked = false; // pins
    double left = 0;     // of the pins or the card stack, from the row's left edge
    double cardWidth = 0; // the margin cards' largest width; 0 for pins

    bool operator==(const NoteTuckPlacement &) const = default;
};

// Which way a pin's card opens, and how wide it may be.
struct NotePinOverlayPlacement {
    bool opensLeft = false;
    double cardWidth = 0;

    bool operator==(const NotePinOverlayPlacement &) const = default;
};

// A card stack already placed in the current column, relative to the column's top and left.
struct PlacedNoteStack {
    double bottom = 0;
    double left = 0;
    double right = 0;
};

inline constexpr double kNotePinBoxPx = 32;
inline constexpr double kNoteCardMaxWidthPx = 220;
inline constexpr double kNoteStackGapPx = 4;

// Cards when the margin beside the widest covered row (after the gap and 8 more) holds the
// minimum card width, at most 220 wide; else pins just right of the row's own text, never
// closer than 32 to the column's right edge.
NoteTuckPlacement computeNoteTuck(double columnWidth, double rowWidth, double widestCovered, double gap = 8,
                                  double minWidthFloor = 120);

// A pin's card opens to the right when at least 120 remains right of the pin's 32-wide box
// (after 4 + 8), else to the left; at most 220 wide.
NotePinOverlayPlacement computeNotePinOverlay(double columnWidth, double pinLeft);

// How far down a stack between `left` and `right` must start below the row's top so it sits 4
// below every earlier stack of the column that it overlaps horizontally; 0 when none is in the way.
double noteCardClearanceTop(const std::vector<PlacedNoteStack> &placed, double left, double right, double rowTop);

// The last row of the window from `start` (at least three rows, or to the column's end) whose
// rows together are at least `target` tall, or the column's last row.
int extendCoveredRowWindow(int count, const std::function<double(int)> &heightOf, int start, double target);

// Where a row's notes were put: the top of their apparatus below the row's top, and the least
// height the column flow must give the row (0: no reservation).
struct PlacedApparatus {
    double top = 0;
    double reservation = 0;

    bool operator==(const PlacedApparatus &) const = default;
};

// Pins stand at the row's top and record nothing. A card stack `height` tall starts 4 below
// every earlier stack of the column that it overlaps, joins `placed`, and when pushed down
// reserves that offset plus its height, so the column flow keeps it beside its row.
PlacedApparatus placeApparatus(const NoteTuckPlacement &tuck, double height, double rowTop, std::vector<PlacedNoteStack> &placed);
