#include "import/pdf_import.h"

#include "common/async/timeout.h"
#include "common/async/worker.h"
#include "common/clock.h"
#include "common/log.h"
#include "common/text.h"
#include "import/pdf_no_text_layer_exception.h"
#include "import/pdf_reader.h"
#include "import/spatial_text.h"

#include <cmath>
#include <memory>

namespace {

// The pitch assumed when no fragment has two characters to measure.
constexpr double fallbackColumnWidth = 6.0;

// An open document and its page count, read on the worker with it.
struct OpenedPdf {
    std::shared_ptr<const PdfDocument> document;
    int pageCount = 0;
};

// Plain functions build the worker tasks: a lambda made inside a co_await expression of a
// coroutine is destroyed twice by g++ 12.
Task<OpenedPdf> openOnWorker(const PdfReader &reader, QByteArray bytes, QThreadPool *pool)
{
    return runOnWorker(
        [reader = &reader, bytes = std::move(bytes)] {
            std::shared_ptr<const PdfDocument> document = reader->open(bytes);
            const int pageCount = document->pageCount();
            return OpenedPdf{std::move(document), pageCount};
        },
        pool);
}

Task<QString> pageTextOnWorker(std::shared_ptr<const PdfDocument> document, int index, std::function<bool()> shouldStop,
                               QThreadPool *pool)
{
    return runOnWorker([document = std::move(document), index, shouldStop = std::move(shouldStop)] {
        return reconstructPageText(document->pageText(index, shouldStop));
    },
                       pool);
}

// Tells the page being read that its extraction has ended, however it ended.
class StopOnExit {
public:
    StopOnExit() = default;
    StopOnExit(const StopOnExit &) = delete;
    StopOnExit &operator=(const StopOnExit &) = delete;
    ~StopOnExit() { m_ended->store(true); }
    std::shared_ptr<const std::atomic<bool>> ended() const { return m_ended; }

private:
    std::shared_ptr<std::atomic<bool>> m_ended = std::make_shared<std::atomic<bool>>(false);
};

} // namespace

QString reconstructPageText(const PdfPageText &page)
{
    QList<double> pitches;
    QList<PositionedToken> tokens;
    for (const PdfTextFragment &fragment : page.fragments) {
        QString text = page.text.mid(fragment.start, fragment.length);
        if (isWhiteSpaceOnly(text))
            continue;
        for (qsizetype i = 1; i < fragment.charBoxes.size(); ++i) {
            const double pitch = fragment.charBoxes[i].left - fragment.charBoxes[i - 1].left;
            if (std::isfinite(pitch) && pitch > 0)
                pitches.append(pitch);
        }
        tokens.append({std::move(text), fragment.box.left, -fragment.box.top});
    }
    if (tokens.isEmpty())
        return QString();
    return reconstructPositionedText(tokens, median(pitches).value_or(fallbackColumnWidth));
}

PdfChartTextExtractor::PdfChartTextExtractor(const PdfReader &reader, Clock &clock, QThreadPool *pool)
    : m_reader(reader), m_clock(clock), m_pool(pool)
{
}

PdfChartTextExtractor::~PdfChartTextExtractor()
{
    m_closed->store(true);
}

Task<QString> PdfChartTextExtractor::extractPdfChartText(QByteArray bytes, std::function<bool()> isCancelled) const
{
    // Held by the frame: once the extractor is gone, its members are not touched again.
    const std::shared_ptr<const std::atomic<bool>> closed = m_closed;
    const StopOnExit stopOnExit;
    const std::function<bool()> shouldStop = [closed, ended = stopOnExit.ended()] { return closed->load() || ended->load(); };
    OpenedPdf opened;
    try {
        opened = co_await withTimeout(openOnWorker(m_reader, std::move(bytes), m_pool), openLimit, m_clock,
                                      QStringLiteral("PDF open"));
    } catch (...) {
        logDebug(QStringLiteral("PDF open failed: ") + describeException(std::current_exception()));
    }
    if (closed->load())
        throw PdfExtractionCancelled();
    if (!opened.document)
        throw PdfNoTextLayerException::unreadable();
    if (opened.pageCount > pageCountLimit)
        throw PdfNoTextLayerException::tooManyPages();

    // The worker of a page that ran late keeps its own reference, so the document is closed
    // once the last reader lets go of it.
    const std::shared_ptr<const PdfDocument> document = std::move(opened.document);
    QString buffer;
    for (int index = 0; index < opened.pageCount; ++index) {
        if (isCancelled && isCancelled())
            throw PdfExtractionCancelled();
        QString pageText;
        try {
            pageText = co_await withTimeout(pageTextOnWorker(document, index, shouldStop, m_pool), pageLimit, m_clock,
                                            QStringLiteral("PDF page text"));
        } catch (const TimeoutError &) {
            // A chart cut short at a slow page would be imported as if it were whole.
            throw PdfNoTextLayerException::unreadable();
        } catch (...) {
            if (closed->load())
                throw PdfExtractionCancelled();
            logDebug(QStringLiteral("PDF page %1 skipped: %2").arg(index + 1).arg(describeException(std::current_exception())));
            continue;
        }
        if (closed->load())
            throw PdfExtractionCancelled();
        if (pageText.isEmpty())
            continue;
        if (!buffer.isEmpty())
            buffer.append(u'\n');
        buffer.append(pageText);
    }

    QString text = trimText(buffer);
    if (text.size() < minimumTextLength)
        throw PdfNoTextLayerException::noTextLayer();
    co_return text;
}
