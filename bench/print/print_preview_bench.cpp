#include "screen_models/print_preview/pdf_page_images.h"
#include "screens/print_preview/sample_sheets.h"

#include <benchmark/benchmark.h>

namespace {

// One full page of a chart sheet rendered as the preview shows it, from its PDF bytes.
void BM_ChartSheetPageImage760(benchmark::State &state)
{
    const PrintDocument document = writeChartSheet(sampleChartSheet(4));
    for (auto _ : state) {
        std::vector<QImage> images = renderPdfPageImages(document.bytes, 760);
        benchmark::DoNotOptimize(images.front().constBits());
    }
    state.counters["pages"] = document.pageCount;
}
BENCHMARK(BM_ChartSheetPageImage760)->Unit(benchmark::kMillisecond);

} // namespace
