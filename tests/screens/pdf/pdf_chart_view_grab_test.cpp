/*
 * Renders a generated ten-page PDF through poppler in a PdfChartView and saves three pictures:
 * zoom 1, zoom 2 and a black stage framing. One view and one zoom controller go through the three
 * states in turn, so each step starts from what the one before left. The zoom delay runs on a
 * virtual clock while real renders come back through the event loop, so the test both advances the
 * clock and polls until a page is sharp.
 */
#include "fakes/fake_settings_repository.h"
#include "fakes/virtual_clock.h"
#include "screen_models/pdf/chart_pdfs.h"
#include "screen_models/pdf/pdf_chart_opener.h"
#include "screen_models/pdf/pdf_zoom_controller.h"
#include "screen_models/pdf/poppler_chart_renderer.h"
#include "screens/pdf/pdf_chart_view.h"
#include "support/wait_until.h"
#include "support/widget_grab.h"

#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Paints until the visible pages are drawn sharp from real renders.
bool waitForSharpPages(PdfChartView &view)
{
    return processEventsUntil([&view] {
        view.viewport()->repaint();
        return !view.sharpPages().empty();
    });
}

} // namespace

// The view over poppler with a generated ten-page chart, as the chart view and the stage frame it.
TEST(PdfChartViewGrab, RealPagesAtZoomOneAndTwoAndOnStage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("chart.pdf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(makeTenPageChartPdf());
    // Closing flushes the buffered bytes, so the file is complete before the view opens it and
    // file.size() is read.
    file.close();

    VirtualClock clock;
    FakeSettingsRepository settings;
    PdfZoomController zoom(settings, clock);
    const PdfChartRendererOpener opener = limitedPdfChartOpener(clock, openPopplerChartRenderer);
    PdfChartView view(PdfChartView::Services{opener, clock, nullptr}, buildAppTheme(AppThemeChoice::backstage),
                      PdfChartViewArguments{path, PdfChartRef("chart.pdf", file.size(), QDateTime()), &zoom, QMarginsF(16, 16, 16, 88),
                                            std::nullopt});
    view.resize(840, 1000);
    view.show();
    ASSERT_TRUE(waitForSharpPages(view));
    EXPECT_FALSE(view.errorText());
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
    saveWidgetGrab(view, QStringLiteral("pdf_chart_view_poppler_zoom_1"));

    zoom.setScale(2);
    // The sharp render waits 180 ms after a zoom change, and the virtual clock stands still unless
    // it is advanced.
    clock.advance(180ms);
    ASSERT_TRUE(waitForSharpPages(view));
    EXPECT_GT(view.horizontalScrollBar()->maximum(), 0);
    saveWidgetGrab(view, QStringLiteral("pdf_chart_view_poppler_zoom_2"));

    zoom.resetToFit();
    clock.advance(180ms);
    // Path and reference repeat those of the first arguments; only the margins and the black
    // colour differ.
    view.setArguments(PdfChartViewArguments{path, PdfChartRef("chart.pdf", file.size(), QDateTime()), &zoom, QMarginsF(20, 8, 20, 108),
                                            QColor(Qt::black)});
    view.resize(1280, 800);
    ASSERT_TRUE(waitForSharpPages(view));
    saveWidgetGrab(view, QStringLiteral("pdf_chart_view_poppler_stage"));
}
