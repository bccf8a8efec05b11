#pragma once

#include <QSize>
#include <QSizeF>

// The aspect ratio of a page without a usable size: US Letter.
inline constexpr double kPdfFallbackAspectRatio = 8.5 / 11.0;
// No page image holds more pixels than this, whatever the page's proportions.
inline constexpr qint64 kPdfPageImageBudgetPx = 24'000'000;

// Width over height of a page size in points, when both are above 0 (and finite); else the fallback.
double pdfAspectRatio(const QSizeF &pagePoints);

// The image size of a page rendered pixelWidth wide: pixelWidth × round(pixelWidth / aspect), or,
// when that exceeds the budget, the largest size of the same proportions inside it. Never below
// 1 × 1.
QSize pdfPageImageSize(int pixelWidth, double aspectRatio);
