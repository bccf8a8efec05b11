#pragma once

#include <QPolygonF>
#include <QRectF>
#include <QRegion>
#include <QSizeF>
#include <optional>
#include <vector>

// Where the parts of a tour stop go in the window. All rectangles are in window coordinates.

inline constexpr double kCoachMarkHoleMarginPx = 6;
inline constexpr double kCoachMarkHoleRadiusPx = 10;
inline constexpr double kCoachMarkOutlineWidthPx = 3;
// Room below the hole that the card and the arrow need before they go below it.
inline constexpr double kCoachMarkRoomBelowPx = 200;
inline constexpr double kCoachMarkCardMaxWidthPx = 460;
inline constexpr double kCoachMarkCardSideMarginPx = 16;
inline constexpr double kCoachMarkCardGapPx = 48;
inline constexpr double kCoachMarkArrowWidthPx = 28;
inline constexpr double kCoachMarkArrowHeightPx = 40;
inline constexpr int kCoachMarkArrowBobHalfCycleMs = 900;

// The smallest rectangle around every box; none when there is none.
std::optional<QRectF> coachMarkTargetsUnion(const std::vector<QRectF> &boxes);

// The card's width for a window: at most 460, 16 free on each side.
double coachMarkCardWidth(double windowWidth);

struct CoachMarkPlacement {
    QRectF hole;
    // The arrow and the card go below the hole (else above it).
    bool belowHole = true;
    double cardLeft = 0;
    double cardWidth = 0;
    // Below: the card's top edge; above: its bottom edge.
    double cardEdgeY = 0;
};

// The hole is the target grown by 6, kept an outline's width inside the window, so that the
// outline of a control at the window's edge is drawn whole.
CoachMarkPlacement placeCoachMark(const QRectF &target, const QSizeF &window);

// The arrow's box for a bob value v (0 to 1): it moves 8 up and down around its rest place.
QRectF coachMarkArrowBox(const CoachMarkPlacement &placement, double windowWidth, double bob);

// The bob value after the given time: 0 to 1 and back, 900 ms each way, eased in and out.
double coachMarkArrowBob(qint64 elapsedMs);

// The arrow's outline in a box of the given size, its tip at the top (pointing up) or bottom.
QPolygonF coachMarkArrowShape(const QSizeF &box, bool pointsUp);

// Where the overlay takes pointer input: the whole window but the hole, so the control in the
// hole works while nothing else can be clicked. The hole's outline stays visible inside it.
QRegion coachMarkInputRegion(const QRectF &hole, const QSizeF &window);

// The widths the card's footer lays out: a Skip or Back button counts its label + 24, the primary
// button its label + 48, each at least 64. Whether the counter and the buttons share one row.
struct CoachMarkFooterWidths {
    double counter = 0;
    std::vector<double> textButtonLabels; // Skip and Back, those shown
    double primaryLabel = 0;
};
bool coachMarkFooterFitsOneRow(const CoachMarkFooterWidths &widths, double availableWidth);
