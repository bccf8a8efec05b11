/*
 * Turns PDF bytes into preview images on a worker, or sends them to a printer chosen in a system
 * dialog. For printing, the printer is first set to the page format, the dialog then writes the
 * user's choices into it, and delivery reads them back. A plain save to a PDF file writes the
 * given bytes; everything else is redrawn page by page, with failures raised as exceptions.
 */
#include "screens/print_preview/system_print_service.h"

#include "common/async/worker.h"
#include "common/atomic_file.h"
#include "common/errors.h"
#include "screen_models/print_preview/pdf_page_images.h"
#include "shell/keyboard/dialog_outcome.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <poppler-qt6.h>

namespace {

// The pages the printer was asked for, as indexes in printing order.
std::vector<int> pagesToPrint(const QPrinter &printer, int pageCount)
{
    // The printer counts pages from 1 and uses 0 for no limit. Pages 2 to 9 of a document with 5
    // give indexes 1 to 4; a start beyond the end gives an empty list.
    const int first = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
    const int last = printer.toPage() > 0 ? std::min(printer.toPage(), pageCount) - 1 : pageCount - 1;
    std::vector<int> pages;
    for (int index = first; index <= last; ++index)
        pages.push_back(index);
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        std::reverse(pages.begin(), pages.end());
    return pages;
}

void drawPages(Poppler::Document &document, QPrinter &printer, QPainter &painter)
{
    const double dpi = printer.resolution();
    bool firstSheet = true;
    for (int index : pagesToPrint(printer, document.numPages())) {
        const std::unique_ptr<Poppler::Page> page = document.page(index);
        if (!page)
            throw StateError(QStringLiteral("PDF page %1 cannot be loaded").arg(index + 1));
        // The painter already stands on a first sheet once begun, so a new one is taken only
        // before later pages; otherwise a blank sheet would lead.
        if (!firstSheet && !printer.newPage())
            throw StateError(QStringLiteral("the printer did not take another page"));
        if (!page->renderToPainter(&painter, dpi, dpi))
            throw StateError(QStringLiteral("PDF page %1 cannot be printed").arg(index + 1));
        firstSheet = false;
    }
}

// Whether the printer writes a PDF file and was asked for every page, first page first.
bool wantsTheWholeDocumentAsAFile(const QPrinter &printer)
{
    // An end page of 0 means that no range was set. A range of 1 to 5 in a document of 5 pages is
    // still redrawn, although it covers everything.
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty() && printer.fromPage() <= 1
           && printer.toPage() == 0 && printer.pageOrder() == QPrinter::FirstPageFirst;
}

} // namespace

void preparePrinter(QPrinter &printer, const PrintPageFormat &format, const QString &jobName)
{
    printer.setPageSize(QPageSize(QSizeF(format.width, format.height), QPageSize::Point));
    printer.setPageOrientation(QPageLayout::Portrait);
    // Puts the origin at the corner of the paper, so the printer's margins do not shift the PDF
    // page.
    printer.setFullPage(true);
    printer.setDocName(jobName);
}

void printPdfPages(const QByteArray &pdf, QPrinter &printer)
{
    const std::unique_ptr<Poppler::Document> document = openPdfForDrawing(pdf);
    // Vector output: the pages reach the printer as paths and text, at its own resolution.
    document->setRenderBackend(Poppler::Document::QPainterBackend);
    QPainter painter;
    if (!painter.begin(&printer))
        throw StateError(QStringLiteral("the printer cannot be opened"));
    try {
        drawPages(*document, printer, painter);
    } catch (...) {
        // Nothing half printed goes out.
        printer.abort();
        painter.end();
        throw;
    }
    // Ending the job can fail even when every page was drawn, so success is known only here.
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw StateError(QStringLiteral("the printer reported an error"));
}

void deliverPdf(const QByteArray &pdf, QPrinter &printer)
{
    if (wantsTheWholeDocumentAsAFile(printer))
        writeFileAtomically(printer.outputFileName(), pdf);
    else
        printPdfPages(pdf, printer);
}

Task<std::vector<QImage>> SystemPrintService::rasterPreview(QByteArray pdf, int widthPx)
{
    // Named first: g++ 12 destroys temporaries of a co_await expression twice.
    Task<std::vector<QImage>> rendering = runOnWorker([pdf = std::move(pdf), widthPx] { return renderPdfPageImages(pdf, widthPx); });
    co_return co_await rendering;
}

Task<bool> SystemPrintService::printPdf(QByteArray pdf, PrintPageFormat format, QString jobName)
{
    // Opened just for the count, which bounds the range the dialog offers.
    const int pageCount = openPdfForDrawing(pdf)->numPages();
    // The dialog works on a plain pointer to this printer; the coroutine's frame keeps it alive
    // through the wait and the delivery.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    preparePrinter(*printer, format, jobName);
    auto *dialog = new QPrintDialog(printer.get(), m_dialogParent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setMinMax(1, pageCount);
    DialogOutcome<bool> accepted;
    QObject::connect(dialog, &QDialog::finished, [accepted](int result) { accepted.complete(result == QDialog::Accepted); });
    // A dialog destroyed without finishing, as when its parent goes away, still ends the wait and
    // counts as cancelled.
    QObject::connect(dialog, &QObject::destroyed, [accepted] { accepted.complete(false); });
    // Returns at once; the coroutine waits for the outcome instead of running a nested event loop.
    dialog->open();
    if (!co_await accepted)
        co_return false;
    deliverPdf(pdf, *printer);
    co_return true;
}
