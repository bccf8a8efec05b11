#pragma once

#include <QByteArray>
#include <QImage>
#include <memory>
#include <vector>

namespace Poppler {
class Document;
}

// Opens a PDF for drawing with poppler, antialiased; throws StateError when the bytes are not a
// readable PDF.
std::unique_ptr<Poppler::Document> openPdfForDrawing(const QByteArray &pdf);

// The pages of a PDF rendered with poppler, in order, each scaled to `widthPx` pixels wide on
// white paper. Safe on a worker thread: every call reads the bytes afresh. Throws StateError
// when the bytes are not a readable PDF or a page cannot be rendered.
std::vector<QImage> renderPdfPageImages(const QByteArray &pdf, int widthPx);
