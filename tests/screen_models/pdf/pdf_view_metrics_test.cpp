/*
 * Checks the pure calculations behind the PDF view: page widths at a zoom, scroll positions after
 * a zoom change, and image sizes within the pixel budget. The displayed zoom sets the size on
 * screen, while the rendered zoom sets the pixels asked for, so the two can differ for a while.
 */
#include "screen_models/pdf/pdf_page_geometry.h"
#include "screen_models/pdf/pdf_view_metrics.h"

#include <gtest/gtest.h>

TEST(PdfViewMetrics, PixelWidthFollowsTheRenderedZoomUpTo2400)
{
    struct Row {
        double displayedZoom;
        double renderedZoom;
        double basePx;
        double pagePx;
        int pixelWidth;
        bool exact;
        double contentPx;
    };
    // The fit width is 840 less the 40 of margins and another 16, so 784, and the content is the
    // page plus the same 56. Pixels are 784 × rendered zoom × 2. The third row shows 1176 wide,
    // which needs 2352 pixels, but has 1568 and is therefore not exact.
    const Row rows[] = {
        {1, 1, 784, 784, 1568, true, 840},
        {2, 2, 784, 1568, 2400, false, 1624}, // 3,136 clamped
        {1.5, 1, 784, 1176, 1568, false, 1232}, // shown scaled until the re-render
    };
    for (const Row &row : rows) {
        const PdfViewMetrics metrics = pdfViewMetrics(840, 20 + 20, row.displayedZoom, row.renderedZoom, 2);
        EXPECT_DOUBLE_EQ(metrics.baseWidth, row.basePx);
        EXPECT_DOUBLE_EQ(metrics.pageWidth, row.pagePx);
        EXPECT_EQ(metrics.pixelWidth, row.pixelWidth);
        EXPECT_EQ(metrics.exactWidth, row.exact) << row.displayedZoom;
        EXPECT_DOUBLE_EQ(metrics.contentWidth, row.contentPx);
    }
    EXPECT_EQ(pdfViewMetrics(30, 40, 1, 1, 1).pixelWidth, 1) << "an area narrower than its margins";
}

TEST(PdfViewMetrics, ReanchorKeepsTheTopAndTheCentreOnTheSameContent)
{
    // Zoom 1 to 2 scrolled to 1,000 of a list that now ends at 1,800.
    EXPECT_DOUBLE_EQ(pdfReanchorTarget(1000, 0, 2, 0, 1800), 1800);
    // The target is (scroll + focus) × factor - focus, held between the last two arguments: (1000
    // + 0) × 2 - 0 = 2000.
    EXPECT_DOUBLE_EQ(pdfReanchorTarget(1000, 0, 2, 0, 5000), 2000);
    // The horizontal centre of an 840 wide view: content 420 px in stays in the middle.
    EXPECT_DOUBLE_EQ(pdfReanchorTarget(0, 420, 2, 0, 784), 420);
    // Zooming back to the fit width: (420 + 420) × 0.5 - 420 = 0.
    EXPECT_DOUBLE_EQ(pdfReanchorTarget(420, 420, 0.5, 0, 0), 0);
    // A slot is the page's height plus 8: 784 / 0.5 + 8 = 1576.
    EXPECT_DOUBLE_EQ(pdfPageSlotHeight(784, 0.5), 1576);
}

TEST(PdfPageGeometry, AspectRatioFallsBackToLetter)
{
    EXPECT_DOUBLE_EQ(pdfAspectRatio({612, 792}), 612.0 / 792);
    EXPECT_DOUBLE_EQ(pdfAspectRatio({792, 612}), 792.0 / 612);
    // A default QSizeF has negative sides, so it takes the same fallback as the zero and negative
    // sizes.
    for (const QSizeF &size : {QSizeF(0, 792), QSizeF(612, 0), QSizeF(-1, 5), QSizeF()})
        EXPECT_DOUBLE_EQ(pdfAspectRatio(size), 8.5 / 11);
}

TEST(PdfPageGeometry, PageImagesStayInsideTheBudget)
{
    struct Row {
        int pixelWidth;
        double aspect;
        QSize size;
    };
    // The height is the width divided by the aspect, rounded: 784 / (8.5 / 11) is about 1014.6 and
    // becomes 1015. Neither side drops below 1, even where 2400 / 100000 would round to 0. Over
    // the budget both sides shrink together: 692 × 50 = 34600.
    const Row rows[] = {
        {784, 8.5 / 11, {784, 1015}},
        {2400, 8.5 / 11, {2400, 3106}},
        {2400, 1.0 / 50, {692, 34600}}, // 2,400 × 120,000 asked
        {2400, 50, {2400, 48}},
        {2400, 100000, {2400, 1}},
        {0, 0.75, {1, 1}},
    };
    for (const Row &row : rows) {
        const QSize size = pdfPageImageSize(row.pixelWidth, row.aspect);
        EXPECT_EQ(size, row.size) << row.pixelWidth << " at " << row.aspect;
        EXPECT_LE(qint64(size.width()) * size.height(), kPdfPageImageBudgetPx);
    }
}
