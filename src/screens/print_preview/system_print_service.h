#pragma once

#include "screens/print_preview/print_service.h"

#include <QPointer>

class QPrinter;
class QWidget;

// Previews with poppler on a worker thread; prints through the system print dialog, drawing each
// page onto the printer as vectors, so that it is as sharp as the printer can make it.
class SystemPrintService final : public PrintService {
public:
    // The print dialog opens over `dialogParent`.
    explicit SystemPrintService(QWidget *dialogParent) : m_dialogParent(dialogParent) {}

    Task<std::vector<QImage>> rasterPreview(QByteArray pdf, int widthPx) override;
    Task<bool> printPdf(QByteArray pdf, PrintPageFormat format, QString jobName) override;

private:
    QPointer<QWidget> m_dialogParent;
};

// Sets the printer up for the job: the page size of the format, portrait, the whole sheet as the
// drawing area (the document's pages carry their own margins), the job name as document name.
void preparePrinter(QPrinter &printer, const PrintPageFormat &format, const QString &jobName);

// Draws the PDF's pages onto the printer in order, one sheet each; throws StateError when the
// bytes are not a readable PDF or the printer cannot be drawn on.
void printPdfPages(const QByteArray &pdf, QPrinter &printer);

// Hands the PDF to the printer the dialog set up. Printed to a PDF file with every page in order,
// the file is the document itself, its text kept as text; otherwise the pages are drawn as above.
// Throws StateError when the file cannot be written (an old file of that name stays whole).
void deliverPdf(const QByteArray &pdf, QPrinter &printer);
