#pragma once

#include "print/chart_sheet_items.h"
#include "print/print_document.h"

// The Courier columns that fit the content width at the font size (at least 1).
int chartSheetColumns(const PrintPageFormat &format, double fontSize);

// Splits items so that no printed line is longer than `columns` characters: tab lines are
// cut hard, comments wrap at spaces, chord/lyric pairs are cut together where both have room.
// Labels and blanks are copied.
ChartSheetItems wrapChartSheetRows(const ChartSheetItems &items, int columns);
