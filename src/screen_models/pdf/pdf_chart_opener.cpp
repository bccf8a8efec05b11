/*
 * Wraps a PDF opener with a file check, a size cap and a time limit. The checks run in order
 * before the wrapped opener is called. Only a timeout is translated here; other errors from the
 * opener reach the caller unchanged.
 */
#include "screen_models/pdf/pdf_chart_opener.h"

#include "common/async/timeout.h"
#include "screen_models/pdf/pdf_chart_open_exception.h"

#include <QFileInfo>

bool isPdfChartFileTooLarge(const QString &path)
{
    // A file of exactly the cap passes. A missing file has size 0 and passes too, so callers check
    // that it exists first.
    return QFileInfo(path).size() > kPdfChartFileCapBytes;
}

namespace {

Task<std::shared_ptr<PdfChartRenderer>> openWithinLimits(QString path, Clock &clock, PdfChartRendererOpener open)
{
    const QFileInfo file(path);
    if (!file.isFile())
        throw PdfChartOpenException::missing();
    if (isPdfChartFileTooLarge(path))
        throw PdfChartOpenException::other();
    try {
        Task<std::shared_ptr<PdfChartRenderer>> opening = open(path);
        co_return co_await withTimeout(std::move(opening), kPdfChartOpenTimeLimit, clock, QStringLiteral("PDF chart open"));
    } catch (const TimeoutError &) {
        throw PdfChartOpenException::unreadable();
    }
}

} // namespace

PdfChartRendererOpener limitedPdfChartOpener(Clock &clock, PdfChartRendererOpener open)
{
    // The clock is held by reference and must outlive the returned opener and any open still
    // running; the path and the opener are passed on by value.
    return [&clock, open = std::move(open)](QString path) { return openWithinLimits(std::move(path), clock, open); };
}
