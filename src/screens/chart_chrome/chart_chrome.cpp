/*
 * Assembles the area around a chart: a stack showing the text view, a PDF view, a blank waiting
 * page or an empty state, with the metronome overlay and autoscroll pill on top. show() picks the
 * page and then points m_scrollPosition at the matching scroll area, through which autoscroll,
 * scroll keys and page turns work. Gestures on either kind of chart report back whether the song
 * fits and when the user drags, which updates the pill and the autoscroller. setPillLook() creates
 * the pill.
 */
#include "screens/chart_chrome/chart_chrome.h"

#include "screen_models/autoscroll/chart_autoscroller.h"
#include "screen_models/metronome/metronome_host.h"
#include "screens/autoscroll/autoscroll_transport_pill.h"
#include "screens/chart/chord_pro_view.h"
#include "screens/pdf/pdf_chart_gestures.h"
#include "shell/keyboard/chart_scroll_keys.h"
#include "shell/keyboard/key_combination.h"
#include "shell/keyboard/message_bar_host.h"

#include <QBoxLayout>
#include <QEvent>
#include <QStackedWidget>

ChartChrome::ChartChrome(QWidget &page, Names names, Services services, Hooks hooks, Look look)
    : m_page(page), m_names(names), m_services(std::move(services)), m_hooks(std::move(hooks)),
      m_wholeSongFits(look.wholeSongFits), m_turnTicker(m_services.clock)
{
    m_area = new QWidget(&page);
    m_area->setObjectName(QString::fromLatin1(names.area));
    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, m_area);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_stack = new QStackedWidget(m_area);
    m_stack->setObjectName(QString::fromLatin1(names.stack));
    m_chart = new ChordProView(m_services.clock, look.chartTheme, m_stack);
    m_chart->setObjectName(QString::fromLatin1(names.chart));
    // Focus given to the chart lands on the page instead, so the page keeps receiving the keys.
    m_chart->setFocusProxy(&page);
    m_stack->addWidget(m_chart);
    m_waiting = new QWidget(m_stack);
    m_stack->addWidget(m_waiting);
    m_layout->addWidget(m_stack, 1);

    // The callbacks below hold a guarded pointer, which turns null once the chrome is destroyed,
    // so a late call does nothing.
    const QPointer<ChartChrome> chrome(this);
    MetronomeHost::Hooks metronome{m_services.settings, m_hooks.tempo, m_hooks.beatsPerBar,
                                   [chrome](const QString &message) {
                                       if (chrome)
                                           chrome->m_services.messages.showMessage(message);
                                   },
                                   [chrome] {
                                       if (!chrome)
                                           return;
                                       // The overlay is built after the host it refers to, so a
                                       // change may be reported before there is an overlay.
                                       if (chrome->m_metronomeOverlay != nullptr)
                                           chrome->m_metronomeOverlay->refresh();
                                       chrome->m_hooks.metronomeChanged();
                                   }};
    m_metronome = std::make_unique<MetronomeHost>(std::move(metronome));
    // The overlay needs a footprint by reference; without a dock it gets the chrome's own
    // m_noDock.
    DockFootprint &dock = m_services.dock != nullptr ? *m_services.dock : m_noDock;
    m_metronomeOverlay = new MetronomeOverlay(m_area, *m_metronome, dock, m_services.clock, look.chartTheme, std::move(look.metronome));

    m_scrollPosition.setArea(m_chart);
    m_autoscroller = std::make_unique<ChartAutoscroller>(m_scrollPosition, m_services.settings, m_services.clock);
    m_stack->installEventFilter(this);
    m_transport = m_autoscroller->transport().subscribe([chrome](const AutoscrollTransport &transport) {
        // There is no pill until setPillLook() has run; the pill made there reads the state from
        // the autoscroller itself.
        if (chrome && chrome->m_pill != nullptr)
            chrome->m_pill->setState(transport.playing, chrome->m_wholeSongFits);
    });
    m_gestures = new ChartGestureLayer(m_chart, gestureOptions());
}

ChartChrome::~ChartChrome()
{
    // The order matters. The ticker's callback uses this object, so it stops first; the overlay
    // goes before the metronome host it refers to, and the transport subscription before the
    // autoscroller it listens to.
    m_turnTicker.stop();
    delete m_gestures;
    delete m_pdfView;
    m_scrollPosition.setArea(nullptr);
    delete m_metronomeOverlay;
    m_metronome.reset();
    m_transport = Subscription();
    m_autoscroller.reset();
}

QWidget *ChartChrome::chartLayer() const
{
    return m_stack;
}

QAbstractScrollArea *ChartChrome::shownChart() const
{
    // While the waiting page or the empty state is showing, this still answers with the text view.
    return m_pdfView != nullptr ? static_cast<QAbstractScrollArea *>(m_pdfView) : m_chart;
}

// The fit feeds the pill and a drag pauses autoscroll, on the text and on a PDF's pages alike.
ChartGestureLayer::Options ChartChrome::gestureOptions()
{
    // Starts from the page's own gestures but replaces two callbacks, so whatever the page sets
    // for onFitsChanged or onUserDrag is overwritten.
    ChartGestureLayer::Options gestures = m_hooks.gestures();
    const QPointer<ChartChrome> chrome(this);
    gestures.onFitsChanged = [chrome](bool fits) {
        if (!chrome || chrome->m_wholeSongFits == fits)
            return;
        chrome->m_wholeSongFits = fits;
        chrome->m_pill->setState(chrome->m_autoscroller->playing(), fits);
    };
    gestures.onUserDrag = [chrome] {
        if (chrome)
            chrome->m_autoscroller->handleUserDrag();
    };
    return gestures;
}

// Showing ----------------------------------------------------------------------------------------

void ChartChrome::show(ChartAreaContent content, const Fill &fill)
{
    // The stack clears the focus of the page it leaves (or loses), and through the chart's focus
    // proxy the page's own: the keys would stop reaching the page.
    const bool focused = m_page.hasFocus();
    // A PDF view lives only while PDF content is shown. The pointer must be cleared with it,
    // because shownChart() and showPdf() decide by it.
    if (content != ChartAreaContent::pdf && m_pdfView != nullptr) {
        delete m_pdfView;
        m_pdfView = nullptr;
    }
    if (content != ChartAreaContent::empty)
        dropEmptyState();
    switch (content) {
    case ChartAreaContent::pdf: showPdf(fill); break;
    case ChartAreaContent::text:
        fill.text(*m_chart);
        m_stack->setCurrentWidget(m_chart);
        break;
    case ChartAreaContent::waiting: m_stack->setCurrentWidget(m_waiting); break;
    case ChartAreaContent::empty: showEmpty(fill); break;
    }
    if (focused && !m_page.hasFocus())
        m_page.setFocus();
    // Comes last because the switch may have just created the PDF view, which changes what
    // shownChart() returns.
    m_scrollPosition.setArea(shownChart());
}

void ChartChrome::showPdf(const Fill &fill)
{
    // An existing view is updated in place and keeps the gestures it was given; the fill's zoom is
    // not read again.
    if (m_pdfView != nullptr) {
        m_pdfView->setTheme(fill.pdfTheme());
        m_pdfView->setArguments(fill.pdfArguments());
        m_stack->setCurrentWidget(m_pdfView);
        return;
    }
    m_pdfView =
        new PdfChartView(PdfChartView::Services{.opener = m_services.pdf.opener, .clock = m_services.clock, .keys = m_services.pdf.keys},
                         fill.pdfTheme(), fill.pdfArguments(), m_stack);
    m_pdfView->setObjectName(QString::fromLatin1(m_names.pdf));
    m_pdfView->setFocusProxy(&m_page);
    // pdfZoom is dereferenced unchecked, so a fill that leads to a new PDF view must provide it.
    addPdfChartGestures(m_pdfView, gestureOptions(), *fill.pdfZoom);
    m_stack->addWidget(m_pdfView);
    m_stack->setCurrentWidget(m_pdfView);
}

void ChartChrome::showEmpty(const Fill &fill)
{
    // The panel is built once and reused while the content stays empty; a later fill is not asked
    // for a new one until other content has dropped it.
    if (!m_emptyState) {
        m_emptyState = fill.emptyState(m_stack);
        m_stack->addWidget(m_emptyState);
    }
    m_stack->setCurrentWidget(m_emptyState);
}

void ChartChrome::dropEmptyState()
{
    if (!m_emptyState)
        return;
    // Deleting the shown panel moves the stack on, which clears the page's focus.
    const bool focused = m_page.hasFocus();
    delete m_emptyState;
    if (focused && !m_page.hasFocus())
        m_page.setFocus();
}

// Autoscroll pill --------------------------------------------------------------------------------

void ChartChrome::setPillLook(const AppTheme &theme, bool dark)
{
    delete m_pill;
    m_pill = new AutoscrollTransportPill(autoscrollPillConfig(*m_autoscroller, m_wholeSongFits, dark), theme, m_area);
    // A child created after its parent became visible stays hidden until it is shown explicitly.
    m_pill->show();
    placePill();
}

// Over the chart's corner, clear of what the page sets beside or below it.
void ChartChrome::placePill()
{
    if (m_pill == nullptr)
        return;
    const QRect chart = m_stack->geometry();
    m_pill->adjustSize();
    // QRect::right() is the last pixel inside, hence the + 1: for a stack at 0 and 800 wide it is
    // 799, so a pill 120 wide starts at 680 less the margin. The stack and the pill share m_area
    // as parent, so their coordinates match.
    m_pill->move(chart.right() + 1 - m_pill->width() - kPillMarginPx, chart.bottom() + 1 - m_pill->height() - kPillMarginPx);
    m_pill->raise();
    if (m_hooks.pillPlaced)
        m_hooks.pillPlaced();
}

bool ChartChrome::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_stack && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placePill();
    return QObject::eventFilter(watched, event);
}

// Moving the chart -------------------------------------------------------------------------------

bool ChartChrome::canScrollByKey() const
{
    return m_scrollPosition.attached();
}

bool ChartChrome::scrollByKey(const KeyPress &press)
{
    if (!canScrollByKey())
        return false;
    const ChartScrollExtent extent{m_scrollPosition.offset(), m_scrollPosition.maxExtent(), double(shownChart()->viewport()->height())};
    const std::optional<double> offset = chartScrollOffset(press, extent);
    if (!offset)
        return false;
    // A running turn would move the chart back onto its own path at the next tick. It is stopped
    // only once the key is known to scroll.
    stopTurn();
    m_scrollPosition.jumpTo(*offset);
    return true;
}

bool ChartChrome::turnPage(PageTurnDirection direction)
{
    // Autoscroll pauses before the decision, so it also stops when the turn finds nothing left
    // within the chart.
    if (m_autoscroller->playing())
        m_autoscroller->pause();
    const bool attached = m_scrollPosition.attached();
    const double from = m_scrollPosition.offset();
    // A turn asked for during another counts from where that one will end: at 200 on the way to
    // 600, the next is decided from 600, while the movement itself starts at 200.
    const double offset = m_turn ? m_turn->target() : from;
    const PageTurnDecision decision = decidePageTurn(direction, attached ? m_scrollPosition.maxExtent() : 0, attached ? offset : 0,
                                                     double(shownChart()->viewport()->height()));
    const auto *within = std::get_if<PageTurnWithinChart>(&decision);
    // False tells the caller that the chart has no further page in this direction.
    if (within == nullptr)
        return false;
    m_turn.emplace(from, within->targetOffset);
    m_turnTicker.start([this](std::chrono::microseconds elapsed) {
        if (!m_turn)
            return;
        // Jumping before testing for the end applies the offset of the last tick too.
        m_scrollPosition.jumpTo(m_turn->offsetAt(elapsed));
        if (m_turn->finishedAt(elapsed))
            stopTurn();
    });
    return true;
}

void ChartChrome::stopTurn()
{
    m_turnTicker.stop();
    m_turn.reset();
}
