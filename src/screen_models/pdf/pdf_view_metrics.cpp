/*
 * Computes page and scroller sizes for a PDF view, and the scroll offset that holds a point in
 * place while zooming. Displayed and rendered zoom are separate, so pages can grow on screen
 * before they are rendered anew.
 */
#include "screen_models/pdf/pdf_view_metrics.h"

#include <algorithm>
#include <cmath>

// With an area of 800, margins of 24, displayed zoom 1.5, rendered zoom 1 and a device ratio of 2,
// the base is 760, the page 1140 and the content 1180. The render is 1520 pixels against 2280
// displayed, so not exact.
PdfViewMetrics pdfViewMetrics(double areaWidth, double horizontalMargins, double displayedZoom, double renderedZoom,
                              double devicePixelRatio)
{
    PdfViewMetrics metrics;
    metrics.baseWidth = std::max(0.0, areaWidth - horizontalMargins - kPdfListInsetPx);
    metrics.pageWidth = displayedZoom * metrics.baseWidth;
    const double wanted = std::round(renderedZoom * metrics.baseWidth * devicePixelRatio);
    metrics.pixelWidth = int(std::clamp(wanted, 1.0, double(kPdfMaxPixelWidth)));
    metrics.exactWidth = double(metrics.pixelWidth) == std::round(metrics.pageWidth * devicePixelRatio);
    metrics.contentWidth = areaWidth + metrics.baseWidth * (displayedZoom - 1);
    return metrics;
}

double pdfPageSlotHeight(double pageWidth, double aspectRatio)
{
    // The gap is not scaled with the zoom.
    return pageWidth / aspectRatio + kPdfPageGapPx;
}

double pdfReanchorTarget(double offset, double anchor, double ratio, double minExtent, double maxExtent)
{
    // Offset 300, anchor 200 and ratio 1.5 give 500 × 1.5 - 200 = 550. The inner max keeps the
    // bounds in order, as std::clamp requires, when maxExtent is below minExtent.
    return std::clamp((offset + anchor) * ratio - anchor, minExtent, std::max(minExtent, maxExtent));
}
