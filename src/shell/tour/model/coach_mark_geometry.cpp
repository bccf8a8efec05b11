/*
 * Computes, without touching any widget, where a stop's hole, card and arrow go and where clicks
 * are taken. placeCoachMark() comes first: it settles the hole, the side and the card's edge, and
 * coachMarkArrowBox() builds on its result. The arrow's height, gap and bob together fill the
 * space between hole and card, so those sizes have to change together.
 */
#include "shell/tour/model/coach_mark_geometry.h"

#include <QEasingCurve>
#include <QPainterPath>
#include <algorithm>

namespace {

constexpr double kArrowEdgeMarginPx = 8;
constexpr double kArrowGapPx = 4;
constexpr double kArrowBobPx = 8;
constexpr double kArrowHeadBase = 0.45;
constexpr double kArrowShaftLeft = 0.32;
constexpr double kArrowShaftRight = 0.68;
// The hole's input edge lies this far inside its outline, so the whole outline is drawn.
constexpr double kInputInsetPx = 3;
constexpr double kFooterGapPx = 4;
constexpr double kMinButtonWidthPx = 64;

} // namespace

// Works on the edges directly, so a box of zero size still counts; QRectF::united() would ignore a
// null one.
std::optional<QRectF> coachMarkTargetsUnion(const std::vector<QRectF> &boxes)
{
    std::optional<QRectF> all;
    for (const QRectF &box : boxes) {
        if (!all) {
            all = box;
            continue;
        }
        all = QRectF(QPointF(std::min(all->left(), box.left()), std::min(all->top(), box.top())),
                     QPointF(std::max(all->right(), box.right()), std::max(all->bottom(), box.bottom())));
    }
    return all;
}

// A window 800 wide gives 460, one 400 wide gives 368, and one 20 wide gives 0 instead of -12.
double coachMarkCardWidth(double windowWidth)
{
    return std::max(0.0, std::min(kCoachMarkCardMaxWidthPx, windowWidth - 2 * kCoachMarkCardSideMarginPx));
}

// For a target at (0, 100) sized 50 by 40 in an 800 by 600 window, the grown box runs from x -6 to
// 56 and is cut to start at 3. Its bottom is 146, and 146 + 200 fits in 600, so the card goes
// below with its top at 194. Centring would put the card at x -200.5, which is clamped to 16.
CoachMarkPlacement placeCoachMark(const QRectF &target, const QSizeF &window)
{
    CoachMarkPlacement placement;
    const QRectF grown = target.adjusted(-kCoachMarkHoleMarginPx, -kCoachMarkHoleMarginPx, kCoachMarkHoleMarginPx, kCoachMarkHoleMarginPx);
    const QRectF inside = QRectF(QPointF(0, 0), window).adjusted(kCoachMarkOutlineWidthPx, kCoachMarkOutlineWidthPx,
                                                                   -kCoachMarkOutlineWidthPx, -kCoachMarkOutlineWidthPx);
    const QRectF kept = grown.intersected(inside);
    // A target wholly outside the window leaves nothing after the cut; its grown box is used as it
    // is.
    placement.hole = kept.isEmpty() ? grown : kept;
    placement.belowHole = placement.hole.bottom() + kCoachMarkRoomBelowPx <= window.height();
    placement.cardWidth = coachMarkCardWidth(window.width());
    // std::clamp needs its upper bound to be no less than the lower one, which a very narrow
    // window would break without this max.
    const double maxLeft = std::max(kCoachMarkCardSideMarginPx, window.width() - placement.cardWidth - kCoachMarkCardSideMarginPx);
    placement.cardLeft = std::clamp(placement.hole.center().x() - placement.cardWidth / 2, kCoachMarkCardSideMarginPx, maxLeft);
    placement.cardEdgeY = placement.belowHole ? placement.hole.bottom() + kCoachMarkCardGapPx
                                              : placement.hole.top() - kCoachMarkCardGapPx;
    return placement;
}

QRectF coachMarkArrowBox(const CoachMarkPlacement &placement, double windowWidth, double bob)
{
    // A window too narrow to keep 8 free on both sides centres the arrow.
    const double maxLeft = windowWidth - kCoachMarkArrowWidthPx - kArrowEdgeMarginPx;
    // This happens below a width of 44, which is the arrow's 28 plus 8 on each side; at 40 the
    // arrow starts at 6.
    const double left = maxLeft < kArrowEdgeMarginPx
        ? (windowWidth - kCoachMarkArrowWidthPx) / 2
        : std::clamp(placement.hole.center().x() - kCoachMarkArrowWidthPx / 2, kArrowEdgeMarginPx, maxLeft);
    // Maps 0 to 1 onto -4 to 4. With the hole's bottom at 146 the arrow's top moves between 146
    // and 154; at 154 its lower end is at 194, just where the card begins. Above the hole the sign
    // is turned, so 1 is again the point nearest the card.
    const double b = kArrowBobPx * bob - kArrowBobPx / 2;
    const double top = placement.belowHole ? placement.hole.bottom() + kArrowGapPx + b
                                           : placement.hole.top() - kCoachMarkArrowHeightPx - kArrowGapPx - b;
    return QRectF(left, top, kCoachMarkArrowWidthPx, kCoachMarkArrowHeightPx);
}

double coachMarkArrowBob(qint64 elapsedMs)
{
    // The standard ease-in-out cubic: control points (0.42, 0) and (0.58, 1).
    static const QEasingCurve easeInOut = [] {
        QEasingCurve curve(QEasingCurve::BezierSpline);
        curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
        return curve;
    }();
    const qint64 cycle = 2 * kCoachMarkArrowBobHalfCycleMs;
    // In C++ the remainder keeps the sign, so a clock set back could give a negative one. At -100
    // ms the second step gives 1700, which is 100 ms before the end of the cycle.
    const qint64 at = ((elapsedMs % cycle) + cycle) % cycle;
    // Rises in the first half and falls in the second: both 450 and 1350 ms give 0.5.
    const double t = at < kCoachMarkArrowBobHalfCycleMs ? static_cast<double>(at) / kCoachMarkArrowBobHalfCycleMs
                                                        : static_cast<double>(cycle - at) / kCoachMarkArrowBobHalfCycleMs;
    return easeInOut.valueForProgress(t);
}

// Goes clockwise from the tip. In a 28 by 40 box the head ends at y 18 and the shaft runs from x
// 8.96 to 19.04; pointing down mirrors each y within the box.
QPolygonF coachMarkArrowShape(const QSizeF &box, bool pointsUp)
{
    const double w = box.width();
    const double h = box.height();
    const double base = kArrowHeadBase * h;
    QPolygonF shape{QPointF(w / 2, 0),
                    QPointF(w, base),
                    QPointF(kArrowShaftRight * w, base),
                    QPointF(kArrowShaftRight * w, h),
                    QPointF(kArrowShaftLeft * w, h),
                    QPointF(kArrowShaftLeft * w, base),
                    QPointF(0, base)};
    if (!pointsUp) {
        for (QPointF &point : shape)
            point.setY(h - point.y());
    }
    return shape;
}

QRegion coachMarkInputRegion(const QRectF &hole, const QSizeF &window)
{
    QPainterPath open;
    const QRectF inner = hole.adjusted(kInputInsetPx, kInputInsetPx, -kInputInsetPx, -kInputInsetPx);
    // Taking the inset off the radius as well, 10 to 7, keeps the opening's corners concentric
    // with the outline's.
    const double radius = std::max(0.0, kCoachMarkHoleRadiusPx - kInputInsetPx);
    open.addRoundedRect(inner, radius, radius);
    const QRegion whole(QRect(QPoint(0, 0), window.toSize()));
    return whole.subtracted(QRegion(open.toFillPolygon().toPolygon()));
}

// A counter of 40, labels of 30 and 60 and a primary label of 40 make 40 + 4 + 64 + 84 + 88, plus
// two gaps of 4 between the three buttons: 288. An exact fit still counts as one row.
bool coachMarkFooterFitsOneRow(const CoachMarkFooterWidths &widths, double availableWidth)
{
    double total = widths.counter + kFooterGapPx;
    int buttons = 0;
    for (double label : widths.textButtonLabels) {
        total += std::max(kMinButtonWidthPx, label + 24);
        ++buttons;
    }
    total += std::max(kMinButtonWidthPx, widths.primaryLabel + 48);
    ++buttons;
    total += kFooterGapPx * (buttons - 1);
    return total <= availableWidth;
}
