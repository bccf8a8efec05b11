#pragma once

#include "common/async/task.h"
#include "print/print_document.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <vector>

// The system's printing, for a PDF given as bytes.
class PrintService {
public:
    virtual ~PrintService() = default;

    // The pages of the PDF as images `widthPx` pixels wide, in order; throws when the bytes
    // cannot be rendered.
    virtual Task<std::vector<QImage>> rasterPreview(QByteArray pdf, int widthPx) = 0;
    // Shows the system print dialog for the PDF on the page format, as a job of that name, and
    // prints when it is confirmed: true once printed, false when the dialog was cancelled;
    // throws when printing fails.
    virtual Task<bool> printPdf(QByteArray pdf, PrintPageFormat format, QString jobName) = 0;
};
