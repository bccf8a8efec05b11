#include "screen_models/pdf/poppler_chart_renderer.h"

#include "common/async/fire_and_forget.h"
#include "common/async/worker.h"
#include "screen_models/pdf/pdf_chart_open_exception.h"
#include "screen_models/pdf/pdf_page_geometry.h"

#include <QThreadPool>
#include <poppler-qt6.h>
#include <vector>

namespace {

// The open document, touched only on its thread.
struct PopplerDocumentSlot {
    std::unique_ptr<Poppler::Document> document;
};

// One thread for one document, kept for the document's life; calls run on it in order.
struct PdfDocumentThread {
    PdfDocumentThread()
    {
        pool.setMaxThreadCount(1);
        pool.setExpiryTimeout(-1);
    }

    std::shared_ptr<PopplerDocumentSlot> slot = std::make_shared<PopplerDocumentSlot>();
    QThreadPool pool; // destroyed first: its thread is idle once the close has run
};

// Closes the document on its thread after the calls queued before; the thread ends once the last
// owner lets go, on the UI thread, with nothing left to run. Never fails.
Task<> closeOnItsThread(std::shared_ptr<PdfDocumentThread> thread)
{
    auto close = [slot = thread->slot] { slot->document.reset(); };
    try {
        co_await runOnWorker(std::move(close), &thread->pool);
    } catch (...) {
    }
}

// Renders the whole page into exactly size; none when it cannot. Runs on the document's thread.
std::optional<QImage> renderPopplerPage(Poppler::Document *document, int index, QSize size)
{
    if (document == nullptr)
        return std::nullopt;
    const std::unique_ptr<Poppler::Page> page = document->page(index);
    if (!page)
        return std::nullopt;
    QSizeF points = page->pageSizeF();
    if (!(points.width() > 0 && points.height() > 0))
        points = QSizeF(612, 792);
    // Poppler renders at dots per inch, a page being its size in points over 72 inches.
    const double xDpi = 72.0 * size.width() / points.width();
    const double yDpi = 72.0 * size.height() / points.height();
    QImage image = page->renderToImage(xDpi, yDpi, 0, 0, size.width(), size.height());
    if (image.isNull())
        return std::nullopt;
    // Rounding inside poppler may leave a pixel short; the image is always the size asked for.
    if (image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}

class PopplerChartRenderer final : public PdfChartRenderer {
public:
    PopplerChartRenderer(std::shared_ptr<PdfDocumentThread> thread, std::vector<QSizeF> pageSizes)
        : m_thread(std::move(thread)), m_pageSizes(std::move(pageSizes))
    {
    }
    ~PopplerChartRenderer() override
    {
        if (!m_closed)
            fireAndForget(closeOnItsThread(m_thread), QStringLiteral("PDF chart close"));
    }

    int pageCount() const override { return int(m_pageSizes.size()); }

    double aspectRatio(int index) const override
    {
        return index >= 0 && index < pageCount() ? pdfAspectRatio(m_pageSizes[std::size_t(index)]) : kPdfFallbackAspectRatio;
    }

    Task<std::optional<QImage>> renderPage(int index, int pixelWidth) override
    {
        if (m_closed || index < 0 || index >= pageCount() || pixelWidth <= 0)
            co_return std::nullopt;
        const QSize size(pixelWidth, std::max<int>(1, int(std::lround(pixelWidth / aspectRatio(index)))));
        if (qint64(size.width()) * size.height() > kPdfPageImageBudgetPx)
            co_return std::nullopt;
        auto render = [slot = m_thread->slot, index, size] { return renderPopplerPage(slot->document.get(), index, size); };
        co_return co_await runOnWorker(std::move(render), &m_thread->pool);
    }

    Task<> dispose() override
    {
        if (m_closed)
            co_return;
        m_closed = true;
        co_await closeOnItsThread(m_thread);
    }

private:
    std::shared_ptr<PdfDocumentThread> m_thread;
    std::vector<QSizeF> m_pageSizes;
    bool m_closed = false;
};

} // namespace

Task<std::shared_ptr<PdfChartRenderer>> openPopplerChartRenderer(QString path)
{
    auto thread = std::make_shared<PdfDocumentThread>();
    auto open = [slot = thread->slot, path] {
        std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
        // A document without a page has nothing to show: it says why rather than stay blank.
        if (!document || document->isLocked() || document->numPages() <= 0)
            throw PdfChartOpenException::unreadable();
        document->setRenderHint(Poppler::Document::Antialiasing);
        document->setRenderHint(Poppler::Document::TextAntialiasing);
        std::vector<QSizeF> pageSizes;
        for (int index = 0; index < document->numPages(); ++index) {
            const std::unique_ptr<Poppler::Page> page = document->page(index);
            pageSizes.push_back(page ? page->pageSizeF() : QSizeF());
        }
        slot->document = std::move(document);
        return pageSizes;
    };
    std::vector<QSizeF> pageSizes = co_await runOnWorker(std::move(open), &thread->pool);
    co_return std::make_shared<PopplerChartRenderer>(std::move(thread), std::move(pageSizes));
}
