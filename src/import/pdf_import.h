#pragma once

#include "common/async/task.h"
#include "import/pdf_page_text.h"

#include <QByteArray>
#include <QString>
#include <QThreadPool>
#include <chrono>

class Clock;
class PdfReader;

// One page's text rebuilt from its fragments' positions, in columns measured by the page's
// median character pitch; "" when the page shows no text.
QString reconstructPageText(const PdfPageText &page);

// Turns the text layer of a PDF chart into chart text that keeps its columns. The document
// is opened and each page read on a worker thread, each with its own time limit.
class PdfChartTextExtractor {
public:
    static constexpr std::chrono::milliseconds openLimit{20'000};
    static constexpr std::chrono::milliseconds pageLimit{20'000};
    static constexpr qsizetype minimumTextLength = 20;

    PdfChartTextExtractor(const PdfReader &reader, Clock &clock, QThreadPool *pool = QThreadPool::globalInstance());

    // The pages' text joined by "\n" and trimmed. Fails with PdfNoTextLayerException when the
    // document cannot be opened, a page takes too long, or fewer than 20 characters remain.
    Task<QString> extractPdfChartText(QByteArray bytes) const;

private:
    const PdfReader &m_reader;
    Clock &m_clock;
    QThreadPool *m_pool;
};
