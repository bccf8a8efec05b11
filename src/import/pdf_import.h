#pragma once

#include "common/async/task.h"
#include "import/pdf_page_text.h"

#include <QByteArray>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>

class Clock;
class PdfReader;

// One page's text rebuilt from its fragments' positions, in columns measured by the page's
// median character pitch; "" when the page shows no text.
QString reconstructPageText(const PdfPageText &page);

// An extraction stopped by its caller before it read every page.
class PdfExtractionCancelled final : public std::exception {
public:
    const char *what() const noexcept override { return "PDF text extraction cancelled"; }
};

// A PDF's chart text, as the screens ask for it: the bytes, and whether to stop reading pages.
using PdfChartTextExtraction = std::function<Task<QString>(QByteArray bytes, std::function<bool()> isCancelled)>;

// Turns the text layer of a PDF chart into chart text that keeps its columns. The document
// is opened and each page read on a worker thread, each with its own time limit; a page read
// past its limit, or when its extraction or the extractor goes, stops and lets go of its memory.
class PdfChartTextExtractor {
public:
    static constexpr std::chrono::milliseconds openLimit{20'000};
    static constexpr std::chrono::milliseconds pageLimit{20'000};
    static constexpr qsizetype minimumTextLength = 20;
    // A chart holds at most 10,000 characters: a document of more pages would need fewer than
    // 100 a page to fit, so it is no text chart, and none of its pages is read.
    static constexpr int pageCountLimit = 100;

    PdfChartTextExtractor(const PdfReader &reader, Clock &clock, QThreadPool *pool = QThreadPool::globalInstance());
    // Stops the pages still being read, so that the pool's threads end soon after.
    ~PdfChartTextExtractor();
    PdfChartTextExtractor(const PdfChartTextExtractor &) = delete;
    PdfChartTextExtractor &operator=(const PdfChartTextExtractor &) = delete;

    // The pages' text joined by "\n" and trimmed. Fails with PdfNoTextLayerException when the
    // document cannot be opened, has more than pageCountLimit pages, a page takes too long, or
    // fewer than 20 characters remain. isCancelled is asked before each page; once it answers
    // true, or once the extractor is gone, the extraction ends with PdfExtractionCancelled.
    Task<QString> extractPdfChartText(QByteArray bytes, std::function<bool()> isCancelled = {}) const;

private:
    const PdfReader &m_reader;
    Clock &m_clock;
    QThreadPool *m_pool;
    // Set when the extractor goes; shared with the extractions and their workers.
    std::shared_ptr<std::atomic<bool>> m_closed = std::make_shared<std::atomic<bool>>(false);
};
