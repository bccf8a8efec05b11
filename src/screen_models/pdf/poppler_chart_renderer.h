#pragma once

#include "screen_models/pdf/pdf_chart_renderer.h"

// Opens the PDF at the path with poppler on a thread of its own, which owns the document: every
// call for it runs there, one at a time, and images come back as values. A damaged or
// password-protected file fails with PdfChartOpenException::unreadable(). Pages are rendered
// antialiased at exactly the size asked.
Task<std::shared_ptr<PdfChartRenderer>> openPopplerChartRenderer(QString path);
