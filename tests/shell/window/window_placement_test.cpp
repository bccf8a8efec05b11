/*
 * Feeds a table of pointer, display and saved-placement combinations to the placement resolver and
 * compares the bounds and the maximised flag. A saved placement comes back unchanged only if
 * enough of it lies on one display. Otherwise a display is picked by pointer, then by primary id,
 * then by list order, and a place on it is computed. An empty display list is an error.
 */
#include "common/errors.h"
#include "shell/window/window_placement.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <limits>

// Sits outside the unnamed namespace so that GoogleTest finds it through the type's own namespace
// when a comparison fails.
inline void PrintTo(const ResolvedWindowPlacement &value, std::ostream *out)
{
    PrintTo(value.bounds, out);
    *out << (value.maximize ? " maximised" : "");
}

namespace {

const WindowPlacementDisplay kMain{QStringLiteral("main"), QRectF(0, 0, 1600, 1000)};
const WindowPlacementDisplay kSide{QStringLiteral("side"), QRectF(1600, 0, 1920, 1080)};

struct PlacementCase {
    const char *name;
    // A pointer on a shared edge belongs to the display that starts there: x 1600 picks the
    // second, though QRectF::contains would accept it for the first too.
    std::optional<QPointF> cursor;
    std::vector<WindowPlacementDisplay> displays;
    QString primaryId;
    std::optional<SavedWindowPlacement> saved;
    ResolvedWindowPlacement expected;
};

TEST(ResolveWindowPlacement, RestoresOnlyWhatLiesOnADisplayElseComputesAPlace)
{
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    // 80 % of the display, centred: 1600 x 0.8 = 1280 and 1000 x 0.8 = 800, which leaves margins
    // of 160 and 100.
    const ResolvedWindowPlacement centredOnMain{QRectF(160, 100, 1280, 800), false};
    // The display's origin is added: 1920 x 0.8 = 1536 leaves 192 on each side, so x is 1600 + 192
    // = 1792.
    const ResolvedWindowPlacement centredOnSide{QRectF(1792, 108, 1536, 864), false};
    // Half the area on one display is enough: 1200 to 2000 has 400 of its 800 on the main one.
    // Shares are not added up, so 40 % on each of two displays fails, and the primary, only 400
    // wide, is filled instead. In the 1280 by 720 case 80 % of the height is 576, short of the 640
    // that the 1280 by 800 case still gets.
    const std::vector<PlacementCase> cases{
        {"nothing saved", std::nullopt, {kMain}, QStringLiteral("main"), std::nullopt, centredOnMain},
        {"small display: filled and maximised",
         std::nullopt,
         {{QStringLiteral("laptop"), QRectF(0, 25, 1280, 720)}},
         QStringLiteral("laptop"),
         std::nullopt,
         {QRectF(0, 25, 1280, 720), true}},
        {"just roomy: the smallest window",
         std::nullopt,
         {{QStringLiteral("exact"), QRectF(0, 0, 1280, 800)}},
         QStringLiteral("exact"),
         std::nullopt,
         {QRectF(128, 80, 1024, 640), false}},
        {"exactly half on a display",
         std::nullopt,
         {kMain},
         QStringLiteral("main"),
         SavedWindowPlacement{QRectF(1200, 0, 800, 600), true},
         {QRectF(1200, 0, 800, 600), true}},
        {"40 % on each of two displays",
         std::nullopt,
         {{QStringLiteral("a"), QRectF(0, 0, 1000, 1000)}, {QStringLiteral("b"), QRectF(1000, 0, 400, 1000)}},
         QStringLiteral("b"),
         SavedWindowPlacement{QRectF(600, 0, 1000, 1000), false},
         {QRectF(1000, 0, 400, 1000), true}},
        {"saved on the second display", std::nullopt, {kMain, kSide}, QStringLiteral("main"),
         SavedWindowPlacement{QRectF(1700, 50, 900, 700), false}, {QRectF(1700, 50, 900, 700), false}},
        {"pointer on the second display", QPointF(2000, 500), {kMain, kSide}, QStringLiteral("main"), std::nullopt, centredOnSide},
        {"pointer on the first display's right edge belongs to the second", QPointF(1600, 10), {kMain, kSide}, QStringLiteral("main"),
         std::nullopt, centredOnSide},
        {"no pointer: the primary display", std::nullopt, {kMain, kSide}, QStringLiteral("side"), std::nullopt, centredOnSide},
        {"pointer off every display: the primary display", QPointF(-50, -50), {kMain, kSide}, QStringLiteral("side"), std::nullopt,
         centredOnSide},
        {"unknown primary: the first display", std::nullopt, {kMain, kSide}, QStringLiteral("gone"), std::nullopt, centredOnMain},
        {"negative width", std::nullopt, {kMain}, QStringLiteral("main"), SavedWindowPlacement{QRectF(800, 0, -400, 600), false},
         centredOnMain},
        {"infinite size", std::nullopt, {kMain}, QStringLiteral("main"),
         SavedWindowPlacement{QRectF(0, 0, kInfinity, kInfinity), false}, centredOnMain},
        {"not a number", std::nullopt, {kMain}, QStringLiteral("main"),
         SavedWindowPlacement{QRectF(std::nan(""), 0, 800, 600), false}, centredOnMain},
    };
    for (const PlacementCase &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(resolveWindowPlacement(row.cursor, row.displays, row.primaryId, row.saved), row.expected);
    }
}

TEST(ResolveWindowPlacement, RefusesAnEmptyDisplayList)
{
    try {
        resolveWindowPlacement(std::nullopt, {}, QString(), std::nullopt);
        FAIL() << "no error";
    } catch (const ArgumentError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("displays: must not be empty"));
    }
}

} // namespace
