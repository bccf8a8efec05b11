/*
 * Checks how the chart area chooses between PDF, text, a waiting state and an empty state from
 * four flags.
 */
#include "screen_models/chart_view/chart_area_content.h"

#include <gtest/gtest.h>

TEST(ChartAreaContent, AFoundPdfWinsOverTheTextAndAPdfStillBeingLookedUpShowsNothing)
{
    struct Case {
        const char *name;
        bool pdfFound, lookupFinished, chartIsPdf, textBlank;
        ChartAreaContent shows;
    };
    // Text that is not blank shows at once, even for a PDF song with its lookup running. Only
    // blank text makes lookupFinished matter, turning waiting into empty.
    const Case cases[] = {
        {"pdf file besides text", true, true, true, false, ChartAreaContent::pdf},
        {"text song", false, true, false, false, ChartAreaContent::text},
        {"text shown while a lookup runs", false, false, true, false, ChartAreaContent::text},
        {"pdf song being looked up", false, false, true, true, ChartAreaContent::waiting},
        {"pdf on another device", false, true, true, true, ChartAreaContent::empty},
        {"empty text song being looked up", false, false, false, true, ChartAreaContent::empty},
    };
    for (const Case &c : cases)
        EXPECT_EQ(chartAreaContent(c.pdfFound, c.lookupFinished, c.chartIsPdf, c.textBlank), c.shows) << c.name;
}
