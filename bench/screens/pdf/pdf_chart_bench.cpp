/*
 * Times PDF charts at two ends: opening a file and rendering its first page with Poppler, and
 * painting a view whose pages are already rendered. The second uses a fake renderer, which keeps
 * the cost of real rendering out of it. The main() at the end runs the benchmarks on Qt's
 * offscreen platform.
 */
#include "fakes/fake_pdf_chart_renderer.h"
#include "fakes/fake_settings_repository.h"
#include "fakes/virtual_clock.h"
#include "run_benchmarks.h"
#include "screen_models/pdf/chart_pdfs.h"
#include "screen_models/pdf/pdf_zoom_controller.h"
#include "screen_models/pdf/poppler_chart_renderer.h"
#include "screens/pdf/pdf_chart_view.h"
#include "support/event_loop.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// From opening a 10-page Letter chart of text and drawing to its first page 1,568 px wide.
void BM_PdfFirstPageFromOpen(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chart.pdf"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(makeTenPageChartPdf());
    file.close();
    for (auto _ : state) {
        const std::shared_ptr<PdfChartRenderer> renderer = awaitTask(openPopplerChartRenderer(path));
        const std::optional<QImage> page = awaitTask(renderer->renderPage(0, 1568));
        benchmark::DoNotOptimize(page->constBits());
        state.PauseTiming();
        // Waits for the renderer to be disposed before the next iteration opens the same path.
        awaitTask(renderer->dispose());
        state.ResumeTiming();
    }
}
// Real time is measured because time spent waiting in awaitTask() need not show up as CPU time of
// this thread.
BENCHMARK(BM_PdfFirstPageFromOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

// One frame of a PDF chart view 840 × 1,000 whose visible pages are cached and exact.
void BM_PdfPaintCachedPage(benchmark::State &state)
{
    VirtualClock clock;
    FakeSettingsRepository settings;
    PdfZoomController zoom(settings, clock);
    const PdfChartRendererOpener opener = [](QString) -> Task<std::shared_ptr<PdfChartRenderer>> {
        // Four pages with the width to height ratio of Letter paper, about 0.77.
        auto renderer = std::make_shared<FakePdfChartRenderer>(std::vector<double>(4, 8.5 / 11));
        renderer->holdRenders = false;
        co_return renderer;
    };
    PdfChartView view(PdfChartView::Services{opener, clock, nullptr}, buildAppTheme(AppThemeChoice::backstage),
                      PdfChartViewArguments{QStringLiteral("/charts/s.pdf"), std::nullopt, &zoom, QMarginsF(16, 16, 16, 88), std::nullopt});
    view.resize(840, 1000);
    view.show();
    QImage frame(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    // Alternates events and painting before the timing, so that pages a paint asks for can arrive
    // and be drawn; the sharp_pages counter tells how many were exact at the end.
    for (int round = 0; round < 3; ++round) {
        processPendingEvents();
        view.viewport()->render(&frame);
    }
    for (auto _ : state) {
        QPainter painter(&frame);
        view.viewport()->render(&painter);
    }
    state.counters["sharp_pages"] = double(view.sharpPages().size());
}
BENCHMARK(BM_PdfPaintCachedPage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    // Must come before the QApplication, which picks its platform plugin as it is constructed. It
    // replaces any value already in the environment, so the windows need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
