/*
 * Builds the failures of a PDF import, each with its own finished sentence, so the code that
 * throws picks a cause and not a wording.
 */
#include "import/pdf_no_text_layer_exception.h"

PdfNoTextLayerException PdfNoTextLayerException::unreadable()
{
    return PdfNoTextLayerException(
        QStringLiteral("Couldn't read this PDF - it may be corrupted or password-protected."));
}

PdfNoTextLayerException PdfNoTextLayerException::noTextLayer()
{
    // Also the answer for a document whose trimmed text is shorter than the extractor's minimum,
    // not only for one without text.
    return PdfNoTextLayerException(
        QStringLiteral("This PDF doesn't have a text layer, so it can't be converted - it's likely a scanned or "
                       "photographed chart, which StageQuire can't read yet."));
}

PdfNoTextLayerException PdfNoTextLayerException::tooManyPages()
{
    return PdfNoTextLayerException(QStringLiteral("This PDF has more pages than a chart, so it can't be converted."));
}
