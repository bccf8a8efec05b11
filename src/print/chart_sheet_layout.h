#pragma once

#include "print/chart_sheet_items.h"
#include "print/print_document.h"

#include <vector>

// The font size of the whole sheet and its pages of items.
struct ChartSheetLayout {
    double fontSize = 10;
    std::vector<ChartSheetItems> pages;

    bool hasFooter() const { return pages.size() > 1; }
};

// The header's height above its rule: the title row, plus the artist row when there is one.
double chartSheetHeaderHeight(bool hasArtist);

// One page at the largest size from 12 down to 9 that holds everything, else pages at 10.
ChartSheetLayout layoutChartSheet(const ChartSheetItems &items, const PrintPageFormat &format, bool hasArtist);

// Fills pages with heights at size 10; a page never ends on a label or blank when it can
// end earlier, and later pages never begin with blanks.
std::vector<ChartSheetItems> paginateChartSheet(const ChartSheetItems &items, double firstPageRoom,
                                                double laterPageRoom);

// "Title - 2/3".
QString chartSheetFooter(const QString &title, int pageNumber, int pageCount);
