/*
 * Decides how rows spread over pages and how large each page prints. Pagination assumes the
 * smallest size, which fits the most rows on a page; the size is then raised page by page, so a
 * short last page can print larger than a full one.
 */
#include "print/stage_sheet_layout.h"

namespace {

constexpr double kSmallestSize = 16;
constexpr double kLargestSize = 30;

double itemsHeight(const StageSheetPageItems &items, double s)
{
    double total = 0;
    for (const StageSheetItem &item : items)
        total += stageSheetItemHeight(item, s);
    return total;
}

} // namespace

double stageSheetBodyHeight(const PrintPageFormat &format, bool hasFootnote, double s)
{
    // The title line, a 1-point rule and a gap, the same sum by which the drawing moves down. On
    // the Letter page at size 16 this leaves 707.8 points, enough for 30 song rows, or 29 with a
    // footnote.
    const double header = 1.2 * s + 1 + 0.4 * s;
    const double footnote = hasFootnote ? 1.15 * s : 0;
    return format.height - format.marginTop - format.marginBottom - header - footnote;
}

std::vector<StageSheetPageItems> paginateStageSheet(const std::vector<StageSheetItem> &items,
                                                    const PrintPageFormat &format, bool hasFootnote)
{
    const double room = stageSheetBodyHeight(format, hasFootnote, kSmallestSize);
    std::vector<StageSheetPageItems> pages;
    StageSheetPageItems page;
    double used = 0;
    for (const StageSheetItem &item : items) {
        const double height = stageSheetItemHeight(item, kSmallestSize);
        // The test for an empty page gives an oversized item a page of its own without a blank one
        // before it.
        if (!page.empty() && used + height > room) {
            pages.push_back(std::move(page));
            page = {};
            used = 0;
        }
        page.push_back(item);
        used += height;
    }
    // Pushed even when empty, so a setlist without rows still yields one page with its header.
    pages.push_back(std::move(page));
    return pages;
}

double fitStageSheetTitleSize(const StageSheetPageItems &items, const PrintPageFormat &format, bool hasFootnote)
{
    // The header grows with the size as well, so both sides are recomputed: 20 song rows without a
    // footnote need 696 of 695 points at size 24 and so get 23.
    for (double s = kLargestSize; s > kSmallestSize; s -= 1) {
        if (itemsHeight(items, s) <= stageSheetBodyHeight(format, hasFootnote, s))
            return s;
    }
    return kSmallestSize;
}
