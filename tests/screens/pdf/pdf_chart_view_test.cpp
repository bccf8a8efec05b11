/*
 * Drives a PdfChartView over fake documents and checks its layout, zooming, scrolling, error texts
 * and closing of documents. PdfViewFixture supplies the opener: the view calls it, the coroutine
 * openFake waits, throws or returns a fake renderer, and the renderers share one log that the
 * tests read. Fields that shape an open have to be set before make, because make already opens the
 * document. Virtual time moves when a test advances the clock, while opens and renders come back
 * through the event loop, which settle runs.
 */
#include "fakes/fake_pdf_chart_renderer.h"
#include "fakes/fake_settings_repository.h"
#include "fakes/virtual_clock.h"
#include "screen_models/pdf/pdf_chart_open_exception.h"
#include "screen_models/pdf/pdf_zoom_controller.h"
#include "screens/pdf/pdf_chart_view.h"
#include "shell/keyboard/app_key_filter.h"
#include "support/event_loop.h"
#include "support/widget_grab.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const QMarginsF kChartViewMargins(16, 16, 16, 88);

// A view over fake documents: each open hands out a new fake renderer of the chosen pages.
struct PdfViewFixture {
    VirtualClock clock;
    FakeSettingsRepository settings;
    // Built from settings and clock, so it has to be declared after both.
    PdfZoomController zoom{settings, clock};
    AppKeyFilter keys;
    std::vector<double> ratios = std::vector<double>(6, 8.5 / 11);
    // Shared by all the fixture's renderers, so renders and closes add up across reopened
    // documents.
    std::shared_ptr<FakePdfRendererLog> log = std::make_shared<FakePdfRendererLog>();
    std::vector<std::shared_ptr<FakePdfChartRenderer>> renderers;
    // While set, an open waits here until the test completes it, which shows the view before its
    // document exists.
    std::optional<Completion<bool>> heldOpen;
    std::function<void()> failOpen;
    bool holdRenders = false;
    int opens = 0;
    // Captures this, so the fixture must not be copied or moved once it is built.
    PdfChartRendererOpener opener = [this](QString path) { return openFake(path); };
    // Declared last and so destroyed first, while the clock, key filter and zoom controller handed
    // to it still exist.
    std::unique_ptr<PdfChartView> view;

    Task<std::shared_ptr<PdfChartRenderer>> openFake(QString)
    {
        ++opens;
        if (heldOpen) {
            // The copy lives in the coroutine frame, so a test may clear heldOpen right after
            // completing it while this open is still waiting.
            Completion<bool> held = *heldOpen;
            co_await held;
        }
        // The throw happens inside the coroutine and reaches the view through the awaited task.
        // Such an open counts in opens but adds no renderer.
        if (failOpen)
            failOpen();
        auto renderer = std::make_shared<FakePdfChartRenderer>(ratios, log);
        renderer->holdRenders = holdRenders;
        renderers.push_back(renderer);
        co_return renderer;
    }

    // The byte size is part of the chart reference, so another value under the same path stands
    // for a replaced file.
    PdfChartViewArguments arguments(qint64 byteSize = 1000)
    {
        return {QStringLiteral("/charts/s1.pdf"), PdfChartRef("Song.pdf", byteSize, QDateTime()), &zoom,
                kChartViewMargins, std::nullopt};
    }

    PdfChartView &make(QSize size = {800, 600})
    {
        view = std::make_unique<PdfChartView>(PdfChartView::Services{opener, clock, &keys}, buildAppTheme(AppThemeChoice::backstage),
                                              arguments());
        view->resize(size);
        view->show();
        settle();
        return *view;
    }

    // Lets opens and renders come back and paints what arrived.
    void settle()
    {
        // Several rounds are needed because a result delivered in one can lead to work whose
        // result arrives in the next.
        for (int round = 0; round < 3; ++round) {
            processPendingEvents();
            if (view)
                view->viewport()->repaint();
        }
    }

    QRgb colorAt(QPointF point) { return view->viewport()->grab().toImage().pixel(point.toPoint()); }
};

// An angle delta of 120 is one wheel notch, positive for up. sendEvent delivers at once, so the
// effect can be checked on the next line.
void sendWheel(QWidget *target, int deltaY, Qt::KeyboardModifiers modifiers)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, deltaY), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

} // namespace

TEST(PdfChartView, PagesFillTheWidthSharpAtZoomOneAndWhiteUntilRendered)
{
    PdfViewFixture f;
    // Ratios are width over height: 8.5 / 11 is a portrait page and 11 / 8.5 a landscape one,
    // whose height is its width times 8.5 / 11.
    f.ratios = {8.5 / 11, 8.5 / 11, 11 / 8.5};
    f.heldOpen.emplace();
    f.holdRenders = true;
    PdfChartView &view = f.make();
    EXPECT_FALSE(view.isOpen());
    EXPECT_FALSE(view.errorText());
    f.heldOpen->complete(true);
    f.heldOpen.reset();
    processPendingEvents();
    ASSERT_TRUE(view.isOpen());
    // Before any render has come back the visible page is white.
    const QRectF first = view.pageRect(0);
    // Each side takes the 16 margin plus 8 more, hence x = 24 and 48 off the width. The top takes
    // the 16 margin alone.
    EXPECT_DOUBLE_EQ(first.x(), 24);
    EXPECT_DOUBLE_EQ(first.y(), 16);
    EXPECT_DOUBLE_EQ(first.width(), view.viewport()->width() - 48);
    EXPECT_EQ(f.colorAt(first.center()), qRgb(255, 255, 255));

    f.renderers.front()->finishAll();
    f.settle();
    EXPECT_EQ(f.colorAt(first.center()), fakePdfPageColor(0).rgb());
    EXPECT_EQ(view.sharpPages(), std::vector<int>{0});
    EXPECT_DOUBLE_EQ(view.pageRect(1).y(), first.bottom() + 8);
    EXPECT_NEAR(view.pageRect(2).height(), first.width() * 8.5 / 11, 1e-9) << "a landscape page has its own height";
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
    // Page 0 and the next viewport's page were rendered, at the view's width; page 2 lies further.
    EXPECT_EQ(f.log->renders, (std::vector<std::pair<int, int>>{{0, int(first.width())}, {1, int(first.width())}}));
    saveWidgetGrab(view, QStringLiteral("pdf_chart_view_zoom_1"));
}

TEST(PdfChartView, AZoomShowsScaledAtOnceKeepsItsAnchorsAndRendersSharp180MsAfterItSettles)
{
    PdfViewFixture f;
    f.ratios = std::vector<double>(8, 8.5 / 11);
    PdfChartView &view = f.make();
    view.verticalScrollBar()->setValue(1000);
    f.zoom.setScale(2);
    EXPECT_DOUBLE_EQ(view.displayedZoom(), 2);
    EXPECT_DOUBLE_EQ(view.renderedZoom(), 1);
    // Vertically the top edge is the anchor, so doubling the zoom doubles the offset from 1000 to
    // 2000.
    EXPECT_EQ(view.verticalScrollBar()->value(), 2000);
    // With viewport width w the centre lies at w/2 at zoom 1 and at w at zoom 2. Keeping it
    // centred needs a scroll of w - w/2, which is half the viewport.
    const int half = view.viewport()->width() / 2;
    EXPECT_EQ(view.horizontalScrollBar()->value(), half) << "the centre stays on the same content";
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), int(std::ceil(view.metrics().contentWidth)) - view.viewport()->width());
    f.settle();
    EXPECT_TRUE(view.sharpPages().empty()) << "drawn scaled and filtered until the re-render";

    f.clock.advance(179ms);
    EXPECT_DOUBLE_EQ(view.renderedZoom(), 1);
    f.zoom.zoomBy(0.25); // a further step starts the wait again
    // By now 358 ms have passed since the first zoom change but only 179 since the second, so the
    // old zoom is still the rendered one.
    f.clock.advance(179ms);
    EXPECT_DOUBLE_EQ(view.renderedZoom(), 1);
    f.clock.advance(1ms);
    EXPECT_DOUBLE_EQ(view.renderedZoom(), 2.25);
    f.settle();
    EXPECT_FALSE(view.sharpPages().empty());
    EXPECT_EQ(f.log->renders.back().second, view.metrics().pixelWidth);
    saveWidgetGrab(view, QStringLiteral("pdf_chart_view_zoom_2_25"));
}

TEST(PdfChartView, CtrlWithTheWheelZoomsAndNothingScrollsWhileCtrlIsHeld)
{
    PdfViewFixture f;
    PdfChartView &view = f.make();
    QWidget *viewport = view.viewport();
    sendWheel(viewport, -120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(f.zoom.zoom(), 1.0) << "down at 1.0 changes nothing";
    sendWheel(viewport, 120, Qt::ControlModifier);
    // A notch is a step of 0.25, so two of them go from 1.0 through 1.25 to 1.5.
    sendWheel(viewport, 120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(f.zoom.zoom(), 1.5);
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);

    // The press goes through the key filter, not to the view, so the view has to learn of Ctrl by
    // watching that filter.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_FALSE(f.keys.dispatch(press)) << "the view only watches the key";
    EXPECT_TRUE(view.isCtrlHeld());
    EXPECT_FALSE(view.horizontalScrollBar()->isEnabled());
    // This wheel event carries no modifier. It still zooms, from 1.5 down to 1.25, because the
    // view remembers the held key.
    sendWheel(viewport, -120, Qt::NoModifier);
    EXPECT_DOUBLE_EQ(f.zoom.zoom(), 1.25);
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);

    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    f.keys.dispatch(release);
    EXPECT_FALSE(view.isCtrlHeld());
    EXPECT_TRUE(view.horizontalScrollBar()->isEnabled());
    // The same event as before the release now scrolls and leaves the zoom alone.
    sendWheel(viewport, -120, Qt::NoModifier);
    EXPECT_DOUBLE_EQ(f.zoom.zoom(), 1.25);
    EXPECT_GT(view.verticalScrollBar()->value(), 0);
}

TEST(PdfChartView, OpenFailuresShowTheirTextCentred)
{
    struct Row {
        std::function<void()> fail;
        QString text;
    };
    const Row rows[] = {
        {[] { throw PdfChartOpenException::missing(); }, "This song's PDF chart file is missing from this device."},
        {[] { throw PdfChartOpenException::unreadable(); }, "Couldn't open this PDF - it may be corrupted or password-protected."},
        {[] { throw StateError("poppler went away"); }, "Couldn't open this PDF chart."},
    };
    for (const Row &row : rows) {
        PdfViewFixture f;
        f.failOpen = row.fail;
        PdfChartView &view = f.make({600, 500});
        EXPECT_EQ(view.errorText(), row.text);
        EXPECT_FALSE(view.isOpen());
        EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);
    }
    PdfViewFixture f;
    f.failOpen = [] { throw PdfChartOpenException::unreadable(); };
    saveWidgetGrab(f.make({600, 500}), QStringLiteral("pdf_chart_view_error"));
}

TEST(PdfChartView, AReplacedFileReopensAndTheOldDocumentCloses)
{
    PdfViewFixture f;
    PdfChartView &view = f.make();
    view.setArguments(f.arguments()); // the same file and reference: nothing happens
    EXPECT_EQ(f.opens, 1);
    view.setArguments(f.arguments(2000)); // same path, new size
    f.settle();
    EXPECT_EQ(f.opens, 2);
    // The first document's close is recorded in the log that both renderers share.
    EXPECT_EQ(f.log->closes, 1);
    EXPECT_TRUE(view.isOpen());
    EXPECT_EQ(f.colorAt(view.pageRect(0).center()), fakePdfPageColor(0).rgb());
}

TEST(PdfChartView, ADocumentThatOpensAfterTheViewWentIsClosed)
{
    PdfViewFixture f;
    f.heldOpen.emplace();
    f.make();
    // The view goes while its open is still waiting, so the renderer is created only after nobody
    // is left to show it.
    f.view.reset();
    f.heldOpen->complete(true);
    processPendingEvents();
    EXPECT_EQ(f.renderers.size(), 1u);
    // The fixture's list still owns the renderer, so this close was an explicit call and not the
    // end of the object's life.
    EXPECT_EQ(f.log->closes, 1);
}

TEST(PdfChartView, AnExtremePageIsDrawnFromAnImageInsideTheBudget)
{
    PdfViewFixture f;
    // The page is fifty times as high as it is wide: an image 1000 pixels wide would already hold
    // 1000 x 50000 = 50 million pixels.
    f.ratios = {1.0 / 50};
    PdfChartView &view = f.make();
    f.zoom.setScale(4);
    f.clock.advance(180ms);
    f.settle();
    ASSERT_FALSE(f.log->renders.empty());
    const auto [index, width] = f.log->renders.back();
    EXPECT_LE(qint64(width) * qint64(std::lround(width * 50.0)), kPdfPageImageBudgetPx);
    // An image cut down to the budget is drawn stretched, so the page does not count as sharp
    // although its colour fills the place.
    EXPECT_TRUE(view.sharpPages().empty());
    EXPECT_EQ(f.colorAt(QPointF(view.viewport()->width() / 2.0, 300)), fakePdfPageColor(0).rgb());
}
