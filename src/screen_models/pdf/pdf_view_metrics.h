#pragma once

// The sizes of a PDF chart view's pages, in logical pixels unless named otherwise.
struct PdfViewMetrics {
    double baseWidth = 0;     // a page's width at zoom 1
    double pageWidth = 0;     // at the displayed zoom
    int pixelWidth = 1;       // device pixels the pages are rendered at
    bool exactWidth = false;  // the rendered pixels match the displayed page one to one
    double contentWidth = 0;  // of the horizontal scroller
};

inline constexpr int kPdfMaxPixelWidth = 2400;
inline constexpr double kPdfPageGapPx = 8;
// Kept clear beside the pages within the horizontal margins.
inline constexpr double kPdfListInsetPx = 16;

// Base width = area width - horizontal margins - 16, page width = displayed zoom × base width, and
// pixel width = round(rendered zoom × base width × device pixel ratio) within 1..2400; exact when
// it equals round(page width × device pixel ratio). The scroller's content is the area widened by
// base width × (displayed zoom - 1).
PdfViewMetrics pdfViewMetrics(double areaWidth, double horizontalMargins, double displayedZoom, double renderedZoom,
                              double devicePixelRatio);

// The list item of one page: the page, then the gap below it.
double pdfPageSlotHeight(double pageWidth, double aspectRatio);

// The offset that keeps the content at `anchor` px into the viewport in place when everything grows
// by the ratio: (offset + anchor) × ratio - anchor, within minExtent..maxExtent.
double pdfReanchorTarget(double offset, double anchor, double ratio, double minExtent, double maxExtent);
