/*
 * Turns PDF bytes into one image per page: the bytes are parsed into a document private to the
 * call, then each page is drawn at its own resolution. The first page that fails ends the run with
 * an exception, so a caller gets all pages or none.
 */
#include "screen_models/print_preview/pdf_page_images.h"

#include "common/errors.h"

#include <poppler-qt6.h>

std::unique_ptr<Poppler::Document> openPdfForDrawing(const QByteArray &pdf)
{
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdf);
    // Poppler can hand back a document that still needs a password, so a null check alone is not
    // enough.
    if (!document || document->isLocked())
        throw StateError(QStringLiteral("not a readable PDF"));
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    return document;
}

std::vector<QImage> renderPdfPageImages(const QByteArray &pdf, int widthPx)
{
    const std::unique_ptr<Poppler::Document> document = openPdfForDrawing(pdf);
    std::vector<QImage> images;
    for (int index = 0; index < document->numPages(); ++index) {
        const std::unique_ptr<Poppler::Page> page = document->page(index);
        if (!page || page->pageSizeF().width() <= 0)
            throw StateError(QStringLiteral("PDF page %1 cannot be loaded").arg(index + 1));
        // Poppler renders at dots per inch; a page is its width in points over 72 inches wide.
        const double dpi = 72.0 * widthPx / page->pageSizeF().width();
        // One dpi for both axes keeps the proportions: a page 612 points wide asked at 1224 px
        // gives 144 dpi.
        QImage image = page->renderToImage(dpi, dpi);
        if (image.isNull())
            throw StateError(QStringLiteral("PDF page %1 cannot be rendered").arg(index + 1));
        images.push_back(std::move(image));
    }
    return images;
}
