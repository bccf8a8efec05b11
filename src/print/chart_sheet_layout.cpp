/*
 * Chooses the font size and divides the items into pages. Each candidate size is tried on one page
 * with freshly wrapped rows; if none fits, the rows are wrapped at size 10 and paginated with
 * footer room kept free. Pagination fills a page greedily, then moves the break back past labels
 * and blanks.
 */
#include "print/chart_sheet_layout.h"

#include "print/chart_sheet_wrap.h"

#include <array>

namespace {

// The rule and the gap below it, as the page drawer adds them after the header rows.
constexpr double kRuleAndGap = 1 + 8;
constexpr double kFooterHeight = 15.86; // 6-point gap and a 9.86-point row
constexpr double kSlack = 0.5;
constexpr double kPaginatedSize = 10;

} // namespace

double chartSheetHeaderHeight(bool hasArtist)
{
    // These must equal the title and artist row heights in the page drawer's drawHeader.
    return 19 + (hasArtist ? 13 : 0);
}

ChartSheetLayout layoutChartSheet(const ChartSheetItems &items, const PrintPageFormat &format, bool hasArtist)
{
    const double body = format.contentHeight();
    const double firstRoom = body - (chartSheetHeaderHeight(hasArtist) + kRuleAndGap) - kSlack;
    for (const double size : std::array{12.0, 11.0, 10.0, 9.0}) {
        // Wrapping is redone per size because the columns change: a width of 554.4 points holds 77
        // at size 12 and 92 at size 10.
        ChartSheetItems wrapped = wrapChartSheetRows(items, chartSheetColumns(format, size));
        if (chartSheetItemsHeight(wrapped, size) <= firstRoom)
            return ChartSheetLayout{size, {std::move(wrapped)}};
    }
    const ChartSheetItems wrapped = wrapChartSheetRows(items, chartSheetColumns(format, kPaginatedSize));
    return ChartSheetLayout{kPaginatedSize,
                            paginateChartSheet(wrapped, firstRoom - kFooterHeight, body - kFooterHeight - kSlack)};
}

std::vector<ChartSheetItems> paginateChartSheet(const ChartSheetItems &items, double firstPageRoom,
                                                double laterPageRoom)
{
    if (items.empty())
        return {ChartSheetItems{}};
    const auto isBlank = [&](size_t i) { return std::holds_alternative<ChartSheetBlank>(items[i]); };
    std::vector<ChartSheetItems> pages;
    size_t next = 0;
    while (next < items.size()) {
        const bool first = pages.empty();
        if (!first) {
            while (next < items.size() && isBlank(next))
                ++next;
            if (next == items.size())
                break;
        }
        const double room = first ? firstPageRoom : laterPageRoom;
        const size_t start = next;
        size_t end = start;
        double used = 0;
        while (end < items.size()) {
            const double height = chartSheetItemHeight(items[end], kPaginatedSize);
            // The first item is taken even when it is higher than the room, so every round moves
            // forward.
            if (end > start && used + height > room)
                break;
            used += height;
            ++end;
        }
        if (end < items.size()) {
            // Move the break back so that a label goes to the next page with the lines it heads.
            size_t cut = end;
            // With a pair, a pair and a label taken, cut goes from 3 to 2 and the label opens the
            // next page. If only labels and blanks were taken, the check below fails and the full
            // page stands.
            while (cut > start + 1 && !chartSheetItemCanEndPage(items[cut - 1]))
                --cut;
            if (chartSheetItemCanEndPage(items[cut - 1]))
                end = cut;
        }
        pages.emplace_back(items.begin() + static_cast<std::ptrdiff_t>(start),
                           items.begin() + static_cast<std::ptrdiff_t>(end));
        next = end;
    }
    return pages;
}

QString chartSheetFooter(const QString &title, int pageNumber, int pageCount)
{
    return title + QStringLiteral(" - ") + QString::number(pageNumber) + u'/' + QString::number(pageCount);
}
