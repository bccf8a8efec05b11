#pragma once

#include "common/async/task.h"

#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// One open PDF document that renders its pages to images. Destroying an open renderer closes
// its document as dispose does; closing never fails its caller.
class PdfChartRenderer {
public:
    virtual ~PdfChartRenderer() = default;

    virtual int pageCount() const = 0;
    // The page's width over its height in points, or 8.5 / 11 when either is not above 0.
    virtual double aspectRatio(int index) const = 0;
    // The whole page scaled to exactly pixelWidth × round(pixelWidth / aspectRatio) pixels, or none
    // when it cannot be rendered (or the image would exceed the page image budget).
    virtual Task<std::optional<QImage>> renderPage(int index, int pixelWidth) = 0;
    virtual Task<> dispose() = 0;
};

// Opens the PDF chart file at the path; fails with PdfChartOpenException for the failures the
// user is told of. The screens take it as a service, so tests hand them a fake.
using PdfChartRendererOpener = std::function<Task<std::shared_ptr<PdfChartRenderer>>(QString path)>;
