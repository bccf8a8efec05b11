#pragma once

#include "print/print_document.h"
#include "print/stage_sheet_content.h"

#include <vector>

using StageSheetPageItems = std::vector<StageSheetItem>;

// The room for items on a page at font size s, below the header and above the footnote.
double stageSheetBodyHeight(const PrintPageFormat &format, bool hasFootnote, double s);

// Pages filled greedily with heights at the smallest size, 16 points.
std::vector<StageSheetPageItems> paginateStageSheet(const std::vector<StageSheetItem> &items,
                                                    const PrintPageFormat &format, bool hasFootnote);

// The largest size from 30 down to 17 at which the page's items fit, else 16.
double fitStageSheetTitleSize(const StageSheetPageItems &items, const PrintPageFormat &format, bool hasFootnote);
