#include "common/clock.h"
#include "import/pdf_import.h"
#include "import/poppler_pdf_reader.h"

#include "import/test_pdfs.h"
#include "support/event_loop.h"

#include <benchmark/benchmark.h>

namespace {

// A full letter page of a chart: 25 chord lines over 25 lyric lines in Courier.
QByteArray chartPagePdf()
{
    TestPdfPage page;
    constexpr double pitch = 7.2;
    for (int pair = 0; pair < 25; ++pair) {
        const double baseline = 60 + 28 * pair;
        int column = 0;
        for (const char *chord : {"G", "D/F#", "Em7", "Cadd9"}) {
            page.texts.append({72 + pitch * column, baseline, QString::fromLatin1(chord)});
            column += 9 + pair % 3;
        }
        page.texts.append({72, baseline + 14, QStringLiteral("Walking down the river where the night is young")});
    }
    return makeTestPdf({page});
}

// Opening a one-page PDF chart and rebuilding its text, worker hops included.
void BM_ExtractOnePdfPage(benchmark::State &state)
{
    const QByteArray pdf = chartPagePdf();
    PopplerPdfReader reader;
    SystemClock clock;
    const PdfChartTextExtractor extractor(reader, clock);
    for (auto _ : state) {
        QString text = awaitTask(extractor.extractPdfChartText(pdf));
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_ExtractOnePdfPage)->Unit(benchmark::kMillisecond);

} // namespace
