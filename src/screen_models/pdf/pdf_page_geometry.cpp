/*
 * Turns page sizes into aspect ratios and aspect ratios into image sizes that stay inside a pixel
 * budget.
 */
#include "screen_models/pdf/pdf_page_geometry.h"

#include <algorithm>
#include <cmath>

double pdfAspectRatio(const QSizeF &pagePoints)
{
    const double width = pagePoints.width();
    const double height = pagePoints.height();
    // Written as negated comparisons so that NaN, for which every comparison is false, also gets
    // the fallback.
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height))
        return kPdfFallbackAspectRatio;
    return width / height;
}

// The aspect ratio is a divisor and must be above 0. A square page asked for at 6000 wide would
// hold 36 million pixels; the square root of the budget brings it to 4898 × 4898.
QSize pdfPageImageSize(int pixelWidth, double aspectRatio)
{
    const auto heightFor = [aspectRatio](qint64 width) { return std::max<qint64>(1, std::llround(double(width) / aspectRatio)); };
    qint64 width = std::max(1, pixelWidth);
    if (width * heightFor(width) > kPdfPageImageBudgetPx) {
        // width × width / aspect ≤ budget; the rounding of the height may still step over, so walk down.
        width = std::max<qint64>(1, qint64(std::floor(std::sqrt(double(kPdfPageImageBudgetPx) * aspectRatio))));
        while (width > 1 && width * heightFor(width) > kPdfPageImageBudgetPx)
            --width;
    }
    // At width 1 an extremely narrow page could still be taller than the budget, so the height is
    // cut there and the proportions give way.
    return QSize(int(width), int(std::min<qint64>(heightFor(width), kPdfPageImageBudgetPx)));
}
