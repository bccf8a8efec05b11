#pragma once

#include "import/pdf_page_text.h"

#include <QByteArray>
#include <functional>
#include <memory>

// An open PDF document. Read from one thread at a time; closed when the last owner drops it.
class PdfDocument {
public:
    virtual ~PdfDocument() = default;
    virtual int pageCount() const = 0;
    // Throws when the page cannot be read, or when shouldStop, asked again and again while the
    // page is read, answers true: a page can take without bound what it draws.
    virtual PdfPageText pageText(int index, const std::function<bool()> &shouldStop) const = 0;
};

// Opens PDF documents from their bytes. Blocking; callers run it on a worker thread.
class PdfReader {
public:
    virtual ~PdfReader() = default;
    // Throws when the bytes are no readable, unlocked PDF.
    virtual std::shared_ptr<const PdfDocument> open(const QByteArray &bytes) const = 0;
};
