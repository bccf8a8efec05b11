/*
 * Reads a PDF file into a print document and counts its pages on a worker, so neither holds up the
 * calling thread.
 */
#include "screen_models/pdf/pdf_chart_print.h"

#include "common/async/worker.h"
#include "screen_models/pdf/pdf_chart_open_exception.h"
#include "screen_models/pdf/pdf_chart_opener.h"

#include <QFile>
#include <QFileInfo>
#include <poppler-qt6.h>

Task<PrintDocument> pdfChartPrintDocument(QString file)
{
    if (!QFileInfo(file).isFile())
        throw PdfChartOpenException::missing();
    if (isPdfChartFileTooLarge(file))
        throw PdfChartOpenException::other();
    auto read = [file] {
        QFile source(file);
        if (!source.open(QIODevice::ReadOnly))
            throw PdfChartOpenException::missing();
        // The read is capped again because the file may have grown since the check. The page count
        // starts at 1 and stays so if the bytes don't parse, the document is locked or it reports
        // no pages.
        PrintDocument document{source.read(kPdfChartFileCapBytes), 1};
        const std::unique_ptr<Poppler::Document> pdf = Poppler::Document::loadFromData(document.bytes);
        if (pdf && !pdf->isLocked() && pdf->numPages() > 0)
            document.pageCount = pdf->numPages();
        return document;
    };
    co_return co_await runOnWorker(std::move(read));
}
