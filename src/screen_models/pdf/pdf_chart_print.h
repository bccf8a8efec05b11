#pragma once

#include "common/async/task.h"
#include "print/print_document.h"

#include <QString>

// The print document of a song's PDF chart: the file's own bytes and its page count, 1 when the
// bytes are not a readable PDF. A missing file fails with PdfChartOpenException::missing() and a
// file above the cap with PdfChartOpenException::other(), before it is read.
Task<PrintDocument> pdfChartPrintDocument(QString file);
