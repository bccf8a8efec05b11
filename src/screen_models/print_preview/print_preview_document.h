#pragma once

#include "common/async/run_once.h"
#include "common/async/task.h"
#include "print/print_document.h"

#include <QString>
#include <functional>
#include <optional>

// Builds the printable document of a preview from the page format it is laid out on.
using PrintDocumentBuilder = std::function<Task<PrintDocument>(PrintPageFormat format)>;

// The one document of a preview page: the page format made on first use and the document built
// from it by a single call of the builder, which the preview and the printer share. A failed
// build stays failed for the page's life.
class PrintPreviewDocument {
public:
    explicit PrintPreviewDocument(PrintDocumentBuilder build) : m_build(std::move(build)) {}

    const PrintPageFormat &format();
    // The first call builds the document; every call awaits that one build.
    Task<PrintDocument> document();

private:
    PrintDocumentBuilder m_build;
    std::optional<PrintPageFormat> m_format;
    RunOnce<PrintDocument> m_document;
};

// The top bar's title: "Print · " and the document's title.
QString printPreviewTitle(const QString &title);
// "N pages" beside the Print button, or empty for a document of one page or none.
QString printPreviewPageCountText(int pageCount);
