/*
 * Picks what the chart area shows by testing in order of precedence, so each later test relies on
 * the earlier ones having failed.
 */
#include "screen_models/chart_view/chart_area_content.h"

ChartAreaContent chartAreaContent(bool pdfFileFound, bool pdfLookupFinished, bool songChartIsPdf, bool textBlank)
{
    if (pdfFileFound)
        return ChartAreaContent::pdf;
    if (!textBlank)
        return ChartAreaContent::text;
    if (songChartIsPdf && !pdfLookupFinished)
        return ChartAreaContent::waiting;
    return ChartAreaContent::empty;
}
