/*
 * Checks the frame around a chart: switching between text, PDF, empty and waiting content, placing
 * the autoscroll pill, turning pages, scroll keys and the metronome. ChromePage builds the chrome
 * in a shown, focused page over fakes, and its show() passes a content kind together with a Fill,
 * whose functions supply whatever that kind needs. Turns are animated on the virtual clock, so the
 * tests advance it and then read the scroll bar, which belongs to whichever chart the chrome names
 * as shown.
 */
#include "screens/chart_chrome/chart_chrome.h"

#include "chart/chordpro/chord_pro_parser.h"
#include "fakes/fake_pdf_chart_renderer.h"
#include "fakes/fake_settings_repository.h"
#include "fakes/recording_message_bar.h"
#include "fakes/virtual_clock.h"
#include "screen_models/autoscroll/chart_autoscroller.h"
#include "screen_models/metronome/metronome_host.h"
#include "screen_models/pdf/pdf_zoom_controller.h"
#include "screens/autoscroll/autoscroll_transport_pill.h"
#include "screens/chart/chord_pro_view.h"
#include "shell/keyboard/key_combination.h"
#include "support/event_loop.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// 120 lines are far more than an 800 by 600 page holds, so several page turns fit before the end.
QString longChart()
{
    QString chart;
    for (int i = 0; i < 120; ++i)
        chart += QStringLiteral("[G]Line %1 of a song that goes [C]on\n").arg(i);
    return chart;
}

// A page that holds the chrome as the chart view and the stage do, over fakes.
struct ChromePage {
    VirtualClock clock;
    FakeSettingsRepository settings;
    RecordingMessageBar messages;
    PdfZoomController zoom{settings, clock};
    QWidget page;
    std::unique_ptr<ChartChrome> chrome;
    int emptyPanelsMade = 0;
    int metronomeChanges = 0;

    ChromePage()
    {
        // Without a focus policy and an active, visible window the page could not hold the focus,
        // and the checks that a switch keeps it would mean nothing.
        page.setFocusPolicy(Qt::StrongFocus);
        auto *column = new QVBoxLayout(&page);
        column->setContentsMargins(0, 0, 0, 0);
        // The loader ignores the path and returns a fake renderer with one page whose width is
        // 8.5/11 of its height. Renders are not held back, so a PDF needs no further step from the
        // test.
        PdfChartServices pdf{[](QString) -> Task<std::shared_ptr<PdfChartRenderer>> {
                                 auto renderer = std::make_shared<FakePdfChartRenderer>(std::vector<double>{8.5 / 11});
                                 renderer->holdRenders = false;
                                 co_return renderer;
                             },
                             {}, nullptr};
        ChartChrome::Hooks hooks;
        hooks.tempo = [] { return std::optional<qint64>(120); };
        hooks.beatsPerBar = [] { return 4; };
        hooks.metronomeChanged = [this] { ++metronomeChanges; };
        hooks.gestures = [] { return ChartGestureLayer::Options(); };
        chrome = std::make_unique<ChartChrome>(page, ChartChrome::Names{"area", "stack", "chart", "pdf"},
                                               ChartChrome::Services{clock, settings, messages, nullptr, pdf},
                                               std::move(hooks), ChartChrome::Look{buildAppTheme(AppThemeChoice::backstage), {}, false});
        column->addWidget(chrome->area());
        chrome->setPillLook(buildAppTheme(AppThemeChoice::backstage), false);
        page.resize(800, 600);
        page.show();
        QApplication::setActiveWindow(&page);
        page.setFocus();
        // Lets the layout and the focus change settle, so tests start from final geometry.
        processPendingEvents();
    }
    // The hooks write to the counters, which are declared after the chrome and would end before it
    // if the members were left to go by themselves. Resetting it here ends the chrome first.
    ~ChromePage() { chrome.reset(); }

    // The functions capture the chart text by value but this page by pointer, so a Fill must not
    // be used after its ChromePage is gone. The zoom controller is likewise lent as a pointer.
    ChartChrome::Fill fill(const QString &chart = longChart())
    {
        ChartChrome::Fill fill;
        fill.text = [chart](ChordProView &view) {
            ChordProViewArguments arguments;
            arguments.song = parseChordPro(chart);
            view.setArguments(std::move(arguments));
        };
        fill.pdfArguments = [this] {
            return PdfChartViewArguments{QStringLiteral("/charts/s1.pdf"), PdfChartRef("Song.pdf", 1000, QDateTime()), &zoom, {}, std::nullopt};
        };
        fill.pdfTheme = [] { return buildAppTheme(AppThemeChoice::backstage); };
        fill.pdfZoom = &zoom;
        fill.emptyState = [this](QWidget *parent) {
            // Counts each panel made, which lets a test tell a reused panel from a new one that
            // looks the same.
            ++emptyPanelsMade;
            return new QLabel(QStringLiteral("No chart"), parent);
        };
        return fill;
    }
    // Events run after the switch, so deferred layout and the loading of the PDF are done before a
    // test looks.
    void show(ChartAreaContent content)
    {
        chrome->show(content, fill());
        processPendingEvents();
    }
    // Looked up at each call, because the shown chart changes with the content.
    QScrollBar *bar() const { return chrome->shownChart()->verticalScrollBar(); }
    KeyPress key(int qtKey) const { return KeyPress{KeyCombination{qtKey, false, false}, false}; }
};

} // namespace

// Each switch shows one thing and keeps the page's focus; the PDF pages go when they no longer
// show, and the empty panel is made once until the page drops it.
TEST(ChartChrome, SwitchingTheAreaKeepsTheFocusAndDropsWhatNoLongerShows)
{
    ChromePage f;
    // Later checks only prove that the focus stayed if the page had it to begin with.
    ASSERT_TRUE(f.page.hasFocus());
    f.show(ChartAreaContent::text);
    EXPECT_TRUE(f.chrome->chart()->isVisible());
    EXPECT_EQ(f.chrome->shownChart(), f.chrome->chart());

    f.show(ChartAreaContent::pdf);
    ASSERT_NE(f.chrome->pdfView(), nullptr);
    EXPECT_TRUE(f.chrome->pdfView()->isVisible());
    EXPECT_EQ(f.chrome->shownChart(), f.chrome->pdfView());
    EXPECT_EQ(f.chrome->pdfView()->objectName(), "pdf");
    EXPECT_TRUE(f.page.hasFocus());

    f.show(ChartAreaContent::empty);
    EXPECT_EQ(f.chrome->pdfView(), nullptr);
    EXPECT_TRUE(f.page.hasFocus()) << "the PDF pages went from under the focus";
    // With no PDF pages left, the text chart is again the one reported as shown, although the
    // empty panel is what the user sees.
    EXPECT_EQ(f.chrome->shownChart(), f.chrome->chart());
    ASSERT_NE(f.chrome->emptyState(), nullptr);
    EXPECT_TRUE(f.chrome->emptyState()->isVisible());
    // Showing the same content twice must not make a second panel; only dropEmptyState() leads to
    // a new one.
    f.show(ChartAreaContent::empty);
    EXPECT_EQ(f.emptyPanelsMade, 1);
    f.chrome->dropEmptyState();
    f.show(ChartAreaContent::empty);
    EXPECT_EQ(f.emptyPanelsMade, 2);
    EXPECT_TRUE(f.page.hasFocus());

    // Waiting shows neither chart nor panel, and the empty panel is gone rather than hidden.
    f.show(ChartAreaContent::waiting);
    EXPECT_EQ(f.chrome->emptyState(), nullptr);
    EXPECT_FALSE(f.chrome->chart()->isVisible());
    EXPECT_TRUE(f.page.hasFocus());
}

// The pill keeps 12 px from the chart's corner, also when the page sets a panel beside the chart.
TEST(ChartChrome, ThePillSitsInTheChartsCornerClearOfAPanelBesideIt)
{
    ChromePage f;
    f.show(ChartAreaContent::text);
    const QRect pill = f.chrome->pill()->geometry();
    // QRect::right() is the last pixel inside, hence the extra 1: an area 800 wide with a margin
    // of 12 puts the pill's right edge at 787.
    EXPECT_EQ(pill.right(), f.chrome->area()->width() - 1 - ChartChrome::kPillMarginPx);
    EXPECT_EQ(pill.bottom(), f.chrome->area()->height() - 1 - ChartChrome::kPillMarginPx);

    auto *panel = new QWidget(f.chrome->area());
    panel->setFixedWidth(200);
    f.chrome->areaLayout()->addWidget(panel);
    processPendingEvents();
    // The pill is now measured from the panel's left edge, so it moved with the chart and not with
    // the whole area. A panel starting at 600 puts its right edge at 587.
    EXPECT_EQ(f.chrome->pill()->geometry().right(), panel->geometry().left() - 1 - ChartChrome::kPillMarginPx);
    EXPECT_FALSE(f.chrome->pill()->geometry().intersects(panel->geometry()));
}

// A turn moves 0.9 of the view over 220 ms and pauses autoscroll; a turn during a turn goes on
// from where it heads; at the end there is nothing to turn within.
TEST(ChartChrome, PageTurnsMoveWithinTheChartUntilItsEnd)
{
    ChromePage f;
    f.show(ChartAreaContent::text);
    const double page = 0.9 * f.chrome->shownChart()->viewport()->height();
    // Room for more than three turns makes sure that no step below is cut short by the end of the
    // chart.
    ASSERT_GT(f.bar()->maximum(), 3 * page);
    f.chrome->autoscroller().toggle();
    ASSERT_TRUE(f.chrome->autoscroller().playing());

    EXPECT_TRUE(f.chrome->turnPage(PageTurnDirection::advance));
    EXPECT_FALSE(f.chrome->autoscroller().playing());
    f.clock.advance(100ms);
    // At 100 ms the first turn is still running. The second adds a page to its target, not to the
    // place reached: with a viewport 600 high a page is 540, and the two end at 1080. Starting
    // from the current place would stop short of that.
    EXPECT_TRUE(f.chrome->turnPage(PageTurnDirection::advance));
    f.clock.advance(300ms);
    // The bar holds whole pixels, so one pixel of rounding is allowed.
    EXPECT_NEAR(f.bar()->value(), 2 * page, 1);

    EXPECT_TRUE(f.chrome->turnPage(PageTurnDirection::back));
    f.clock.advance(300ms);
    EXPECT_NEAR(f.bar()->value(), page, 1);

    f.bar()->setValue(f.bar()->maximum());
    // False tells the caller that the chart had nowhere to go in that direction; the same holds
    // for turning back at the top.
    EXPECT_FALSE(f.chrome->turnPage(PageTurnDirection::advance));
    f.bar()->setValue(0);
    EXPECT_FALSE(f.chrome->turnPage(PageTurnDirection::back));
}

// Home and End jump at once and end a running turn; other keys are left to the page.
TEST(ChartChrome, ScrollKeysJumpAndEndARunningTurn)
{
    ChromePage f;
    f.show(ChartAreaContent::text);
    EXPECT_TRUE(f.chrome->turnPage(PageTurnDirection::advance));
    EXPECT_TRUE(f.chrome->scrollByKey(f.key(Qt::Key_End)));
    // 300 ms is longer than a whole turn, so one that was still running would have moved the bar
    // away from the end by now.
    f.clock.advance(300ms);
    EXPECT_EQ(f.bar()->value(), f.bar()->maximum()) << "the turn no longer moves the chart";
    EXPECT_TRUE(f.chrome->scrollByKey(f.key(Qt::Key_Home)));
    EXPECT_EQ(f.bar()->value(), 0);
    EXPECT_FALSE(f.chrome->scrollByKey(f.key(Qt::Key_A)));

    f.show(ChartAreaContent::waiting);
    EXPECT_FALSE(f.chrome->scrollByKey(f.key(Qt::Key_End))) << "no chart shows";
}

TEST(ChartChrome, TheMetronomeTellsThePageWhenItChanges)
{
    ChromePage f;
    f.chrome->metronome().toggleMetronome();
    // How many notices one toggle gives is left open; at least one must come.
    EXPECT_GT(f.metronomeChanges, 0);
    EXPECT_TRUE(f.chrome->metronome().on());
}
