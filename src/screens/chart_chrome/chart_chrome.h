#pragma once

#include "common/async/frame_ticker.h"
#include "common/observable/subscription.h"
#include "media/dock_footprint.h"
#include "screen_models/chart_view/chart_area_content.h"
#include "screen_models/stage/scroll_animation.h"
#include "screens/autoscroll/chart_gesture_layer.h"
#include "screens/autoscroll/scroll_area_position.h"
#include "screens/metronome/metronome_overlay.h"
#include "screens/pdf/pdf_chart_services.h"
#include "screens/pdf/pdf_chart_view.h"
#include "shell/keyboard/page_turn.h"
#include "shell/theme/app_theme.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class AutoscrollTransportPill;
class ChartAutoscroller;
class ChordProView;
class Clock;
class MessageBarHost;
class MetronomeHost;
class PdfZoomController;
class QAbstractScrollArea;
class QBoxLayout;
class QStackedWidget;
class SettingsRepository;
struct KeyPress;

// What the chart view and the stage show over a chart, written once: the chart area switching
// between the text, a PDF's pages, a blank wait and the empty-chart panel; the metronome over it;
// the autoscroll pill in the chart's bottom right corner; the touch gestures; and the scroll keys
// and page turns that move the shown chart. The page decides what the chart looks like.
class ChartChrome final : public QObject {
    Q_OBJECT
public:
    // The transport pill's distance from the chart's bottom right corner.
    static constexpr int kPillMarginPx = 12;

    struct Services {
        Clock &clock;
        SettingsRepository &settings;
        MessageBarHost &messages;
        DockFootprint *dock = nullptr; // none: nothing docks over the chart
        PdfChartServices pdf;
    };
    // The object names of the area, its stack, the text chart and the PDF pages.
    struct Names {
        const char *area;
        const char *stack;
        const char *chart;
        const char *pdf;
    };
    struct Hooks {
        // The tempo and bar the metronome plays.
        std::function<std::optional<qint64>()> tempo;
        std::function<int()> beatsPerBar;
        // The metronome's state changed: the page shows it.
        std::function<void()> metronomeChanged;
        // The page's pinch, tap and swipes; the chrome adds the fit and the drag.
        std::function<ChartGestureLayer::Options()> gestures;
        // The pill has moved: the page places what sits beside it.
        std::function<void()> pillPlaced;
    };
    struct Look {
        AppTheme chartTheme;
        MetronomeOverlay::Options metronome;
        bool wholeSongFits = false; // until the chart says
    };

    ChartChrome(QWidget &page, Names names, Services services, Hooks hooks, Look look);
    // The gestures, the metronome's views, the PDF pages and the pill's feed go before what they reach.
    ~ChartChrome() override;

    QWidget *area() const { return m_area; }
    // The area's row (or column): the stack first, then what the page adds beside it.
    QBoxLayout *areaLayout() const { return m_layout; }
    // The widget the shown chart fills: a page lays its own marks over the chart here.
    QWidget *chartLayer() const;
    ChordProView *chart() const { return m_chart; }
    PdfChartView *pdfView() const { return m_pdfView; }
    QWidget *emptyState() const { return m_emptyState; }
    // The chart the scroll keys, page turns and autoscroll move: the PDF's pages or the text.
    QAbstractScrollArea *shownChart() const;
    MetronomeHost &metronome() { return *m_metronome; }
    MetronomeOverlay *metronomeOverlay() const { return m_metronomeOverlay; }
    ChartAutoscroller &autoscroller() { return *m_autoscroller; }
    AutoscrollTransportPill *pill() const { return m_pill; }
    ChartGestureLayer *gestures() const { return m_gestures; }
    bool wholeSongFits() const { return m_wholeSongFits; }

    // What the page fills the area with, asked for only what shows.
    struct Fill {
        std::function<void(ChordProView &chart)> text;
        std::function<PdfChartViewArguments()> pdfArguments;
        std::function<AppTheme()> pdfTheme;
        PdfZoomController *pdfZoom = nullptr;
        std::function<QWidget *(QWidget *parent)> emptyState;
    };
    // Shows one content, dropping the PDF pages and the empty panel when they no longer show; the
    // page keeps its focus.
    void show(ChartAreaContent content, const Fill &fill);
    // The empty panel is made again when it next shows; the page keeps its focus.
    void dropEmptyState();

    // A new pill in this look, in its corner.
    void setPillLook(const AppTheme &theme, bool dark);
    void placePill();

    // Jumps where a scroll key sends the shown chart, ending a running turn; false for other keys.
    bool scrollByKey(const KeyPress &press);
    // Whether the shown chart has a scroll position the scroll keys can move.
    bool canScrollByKey() const;
    // Pauses autoscroll and turns one page within the chart (a turn during a turn goes on from
    // where it heads); false at the chart's end, where the page moves to another song.
    bool turnPage(PageTurnDirection direction);
    void stopTurn();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPdf(const Fill &fill);
    void showEmpty(const Fill &fill);
    ChartGestureLayer::Options gestureOptions();

    QWidget &m_page;
    Names m_names;
    Services m_services;
    Hooks m_hooks;
    QWidget *m_area = nullptr;
    QBoxLayout *m_layout = nullptr;
    QStackedWidget *m_stack = nullptr;
    ChordProView *m_chart = nullptr;
    QWidget *m_waiting = nullptr;
    PdfChartView *m_pdfView = nullptr;
    QPointer<QWidget> m_emptyState;
    NoDockFootprint m_noDock;
    std::unique_ptr<MetronomeHost> m_metronome;
    MetronomeOverlay *m_metronomeOverlay = nullptr;
    ScrollAreaPosition m_scrollPosition;
    std::unique_ptr<ChartAutoscroller> m_autoscroller;
    AutoscrollTransportPill *m_pill = nullptr;
    Subscription m_transport;
    bool m_wholeSongFits = false;
    ChartGestureLayer *m_gestures = nullptr;
    FrameTicker m_turnTicker;
    std::optional<ScrollAnimation> m_turn;
};
