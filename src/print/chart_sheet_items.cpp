/*
 * Gives each kind of sheet item its height and says which kinds may stand last on a page. Layout
 * and drawing both use these heights, so what was measured to fit also fits when drawn.
 */
#include "print/chart_sheet_items.h"

#include "print/overloaded.h"

double chartSheetItemHeight(const ChartSheetItem &item, double s)
{
    // At size 10 a pair is 23.2 points high with chords and 11.6 without.
    return std::visit(Overloaded{[&](const ChartSheetPair &pair) { return (pair.chords ? 2 : 1) * kChartSheetLineHeight * s; },
                                 [&](const ChartSheetLabel &) { return 1.75 * s; },
                                 [&](const ChartSheetComment &comment) {
                                     // The page drawer frames a box with the same 1.5 factor;
                                     // change both together.
                                     return comment.style == CommentStyle::box ? 1.5 * s : kChartSheetLineHeight * s;
                                 },
                                 [&](const ChartSheetTab &) { return kChartSheetLineHeight * s; },
                                 [&](const ChartSheetBlank &) { return 0.6 * s; }},
                      item);
}

double chartSheetItemsHeight(const ChartSheetItems &items, double s)
{
    double total = 0;
    for (const ChartSheetItem &item : items)
        total += chartSheetItemHeight(item, s);
    return total;
}

bool chartSheetItemCanEndPage(const ChartSheetItem &item)
{
    return !std::holds_alternative<ChartSheetLabel>(item) && !std::holds_alternative<ChartSheetBlank>(item);
}
