#pragma once

#include "import/pdf_reader.h"

// Reads PDFs with poppler; each word of a page's text layer is one fragment, with the space
// that follows it on its line, so words never run together.
class PopplerPdfReader final : public PdfReader {
public:
    std::shared_ptr<const PdfDocument> open(const QByteArray &bytes) const override;
};
