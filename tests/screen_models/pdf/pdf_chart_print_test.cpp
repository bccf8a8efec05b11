/*
 * Checks what is handed to printing for a PDF chart: the file's bytes unchanged, with a page
 * count, or a failure text meant for the user. Each test writes its source into a temporary
 * directory and waits for the task.
 */
#include "chart_pdfs.h"
#include "screen_models/pdf/pdf_chart_open_exception.h"
#include "screen_models/pdf/pdf_chart_opener.h"
#include "screen_models/pdf/pdf_chart_print.h"
#include "support/event_loop.h"
#include "support/task_failure.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The file is closed, and its data flushed, when the local QFile is destroyed on return, so the
// path can be read at once.
QString writePrintSource(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

} // namespace

TEST(PdfChartPrint, PrintsTheFilesOwnBytesWithItsPageCountOrOnePageWhenUnreadable)
{
    QTemporaryDir dir;
    const QByteArray tenPages = makeTenPageChartPdf();
    const PrintDocument document = awaitTask(pdfChartPrintDocument(writePrintSource(dir, "ten.pdf", tenPages)));
    EXPECT_EQ(document.pageCount, 10);
    EXPECT_EQ(document.bytes, tenPages);

    // The first 200 bytes lack the page table at the end of a PDF. Printing still gets a document,
    // counted as one page, instead of a failure.
    const PrintDocument damaged = awaitTask(pdfChartPrintDocument(writePrintSource(dir, "damaged.pdf", tenPages.left(200))));
    EXPECT_EQ(damaged.pageCount, 1);
}

TEST(PdfChartPrint, RefusesMissingAndOversizedFilesBeforeReadingThem)
{
    QTemporaryDir dir;
    const QString large = writePrintSource(dir, "large.pdf", makeTenPageChartPdf());
    // The file began as a valid PDF and is now one byte over the cap, so its size alone causes the
    // refusal.
    QFile(large).resize(kPdfChartFileCapBytes + 1);
    EXPECT_EQ(failureOf<PdfChartOpenException>(pdfChartPrintDocument(large)), "Couldn't open this PDF chart.");
    EXPECT_EQ(failureOf<PdfChartOpenException>(pdfChartPrintDocument(dir.filePath("gone.pdf"))),
              "This song's PDF chart file is missing from this device.");
}
