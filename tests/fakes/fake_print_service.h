#pragma once

#include "common/errors.h"
#include "screen_models/print_preview/pdf_page_images.h"
#include "screens/print_preview/print_service.h"

#include <optional>
#include <vector>

// A print service without the system dialog: the preview renders the pages as the real one
// does, each print request is recorded and answered as the test says.
class FakePrintService final : public PrintService {
public:
    struct PrintRequest {
        QByteArray pdf;
        PrintPageFormat format;
        QString jobName;
    };

    Task<std::vector<QImage>> rasterPreview(QByteArray pdf, int widthPx) override
    {
        co_return renderPdfPageImages(pdf, widthPx);
    }

    Task<bool> printPdf(QByteArray pdf, PrintPageFormat format, QString jobName) override
    {
        printRequests.push_back(PrintRequest{std::move(pdf), format, std::move(jobName)});
        if (printError)
            throw StateError(*printError);
        co_return !cancelDialog;
    }

    std::optional<QString> printError; // the failure every print request ends in
    bool cancelDialog = false;
    std::vector<PrintRequest> printRequests;
};
