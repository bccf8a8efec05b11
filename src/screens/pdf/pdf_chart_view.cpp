/*
 * Shows a PDF as a scrolling column of page images whose size follows a zoom value owned
 * elsewhere. Opening runs as a coroutine that may outlive the widget, so each attempt carries a
 * ticket and only the current one may deliver a renderer or an error. relayout() turns viewport
 * width, margins and the two zooms into page tops and scroll ranges; painting relies on those
 * tops, asks the cache for images and draws what it already has. A zoom change is laid out at
 * once, while the rendered zoom lags behind until a timer brings it level.
 */
#include "screens/pdf/pdf_chart_view.h"

#include "common/async/fire_and_forget.h"
#include "screen_models/pdf/pdf_chart_open_exception.h"
#include "screen_models/pdf/pdf_page_cache.h"
#include "screen_models/pdf/pdf_zoom_controller.h"
#include "shell/keyboard/app_key_filter.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kErrorPaddingPx = 24;
constexpr int kErrorTextPx = 16;
constexpr int kWheelLineStepPx = 40;

// Two empty references count as the same, one empty and one set do not. The first test also
// ensures that both are set wherever they are dereferenced. Size and update time are compared as
// well, so a file replaced under its old name is noticed.
bool sameChartRef(const std::optional<PdfChartRef> &a, const std::optional<PdfChartRef> &b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || (a->fileName() == b->fileName() && a->byteSize() == b->byteSize() && a->updatedAt() == b->updatedAt());
}

} // namespace

PdfChartView::PdfChartView(Services services, AppTheme theme, PdfChartViewArguments arguments, QWidget *parent)
    : QAbstractScrollArea(parent), m_services(services), m_theme(std::move(theme)), m_arguments(std::move(arguments))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Always shown, so the pages' width never depends on their height.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalScrollBar()->setSingleStep(kWheelLineStepPx);
    horizontalScrollBar()->setSingleStep(kWheelLineStepPx);
    // Ctrl may already be down when the view is created, and its press would then never be
    // reported.
    m_ctrlHeld = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
    // At the window: Ctrl held for the wheel's zoom is seen, pressed and released, whatever has the focus.
    if (m_services.keys != nullptr) {
        m_keyListening = m_services.keys->addHandler([this](const QKeyEvent &event) {
            // For Ctrl itself the kind of event decides; for other keys the modifier flags do, so
            // a press or release that was missed is corrected by the next key.
            const bool held = event.key() == Qt::Key_Control ? event.type() == QEvent::KeyPress
                                                              : event.modifiers().testFlag(Qt::ControlModifier);
            trackCtrl(held);
            return false; // only watches
        });
    }
    listenToZoom(m_arguments.zoom);
    // Both zooms start level with the controller, so the first render is already at the right size
    // and needs no delayed second one.
    if (m_arguments.zoom != nullptr)
        m_displayedZoom = m_renderedZoom = m_arguments.zoom->zoom();
    relayout();
    open();
}

PdfChartView::~PdfChartView()
{
    // The timer and the three subscriptions capture this, so they are let go before any member is
    // destroyed.
    m_rerender.cancel();
    m_keyListening.release();
    m_zoomListening.release();
    closeDocument();
}

void PdfChartView::setArguments(PdfChartViewArguments arguments)
{
    // Compared before the move below overwrites the old arguments. A new zoom controller or new
    // margins alone keep the document open.
    const bool reopen = arguments.file != m_arguments.file || !sameChartRef(arguments.chartRef, m_arguments.chartRef);
    const bool newZoom = arguments.zoom != m_arguments.zoom;
    m_arguments = std::move(arguments);
    if (newZoom) {
        listenToZoom(m_arguments.zoom);
        onZoomChanged();
    }
    if (reopen) {
        closeDocument();
        // An error left standing would keep relayout() and painting from showing the pages of the
        // next document.
        m_errorText.reset();
        open();
    }
    // Needed even when nothing was reopened: margins may have changed, and onZoomChanged() returns
    // early when the zoom value is the same.
    relayout();
}

void PdfChartView::setTheme(AppTheme theme)
{
    m_theme = std::move(theme);
    viewport()->update();
}

// Opening.

void PdfChartView::open()
{
    // closeDocument() raises the ticket too. The first open takes 1; a reopen closes with 2 and
    // opens with 3, so a late result of attempt 1 no longer matches.
    const quint64 ticket = ++m_openTicket;
    fireAndForget(openDocument(QPointer(this), ticket, m_services.opener, m_arguments.file), QStringLiteral("PDF chart open"));
}

// Static, with the view behind a QPointer, so nothing after the await relies on a this that may be
// gone. The opener is held by reference here and in Services, so its owner must keep it alive
// while the view can open files.
Task<> PdfChartView::openDocument(QPointer<PdfChartView> view, quint64 ticket, const PdfChartRendererOpener &opener, QString file)
{
    std::optional<QString> failure;
    std::shared_ptr<PdfChartRenderer> renderer;
    try {
        Task<std::shared_ptr<PdfChartRenderer>> opening = opener(file);
        renderer = co_await opening;
    } catch (const PdfChartOpenException &error) {
        failure = error.userMessage();
    } catch (...) {
        failure = PdfChartOpenException::other().userMessage();
    }
    // Tested only after the await, since the view can be destroyed or turned to another file while
    // the open runs.
    const bool current = view && view->m_openTicket == ticket;
    if (!current) {
        // No view has taken this renderer over, so it is disposed of here. A failure of an
        // outdated attempt is dropped silently.
        if (renderer) {
            Task<> closing = renderer->dispose();
            co_await closing;
        }
        co_return;
    }
    if (failure)
        view->showError(*failure);
    else
        view->showOpened(std::move(renderer));
}

void PdfChartView::showOpened(std::shared_ptr<PdfChartRenderer> renderer)
{
    m_renderer = std::move(renderer);
    m_cache = std::make_unique<PdfPageCache>(m_renderer);
    // An arriving image needs only a repaint: page heights come from the aspect ratios, not from
    // the images.
    m_pagesListening = m_cache->pageArrived().subscribe([this](const int &) { viewport()->update(); });
    relayout();
}

void PdfChartView::showError(const QString &text)
{
    m_errorText = text;
    relayout();
}

void PdfChartView::closeDocument()
{
    // With nothing open, raising the ticket is all this method does. Otherwise the page
    // subscription goes first, then the cache, and last the renderer the cache was built on.
    ++m_openTicket; // an open still running is closed when it ends
    m_pagesListening.release();
    if (m_cache) {
        m_cache->dispose();
        m_cache.reset();
    }
    if (auto renderer = std::exchange(m_renderer, nullptr))
        fireAndForget(renderer->dispose(), QStringLiteral("PDF chart close"));
}

// Zoom.

void PdfChartView::listenToZoom(PdfZoomController *zoom)
{
    // Released even when the new controller is null, so the old one can no longer call this view.
    m_zoomListening.release();
    if (zoom != nullptr)
        m_zoomListening = zoom->changes().subscribe([this](const double &) { onZoomChanged(); });
}

void PdfChartView::onZoomChanged()
{
    if (m_arguments.zoom == nullptr)
        return;
    const double zoom = m_arguments.zoom->zoom();
    if (zoom == m_displayedZoom)
        return;
    // Taken before the displayed zoom is overwritten: going from 1 to 1.25 gives 1.25, the factor
    // the scroll offsets are moved by.
    const double ratio = zoom / m_displayedZoom;
    m_displayedZoom = zoom;
    relayout();
    reanchor(ratio);
    // Each change restarts the delay, so a run of wheel steps renders once. If the zoom returns to
    // the rendered value in time, the present images fit again and no timer is set.
    m_rerender.cancel();
    if (m_displayedZoom != m_renderedZoom) {
        m_rerender = m_services.clock.singleShot(kRerenderDelay, [this] {
            m_renderedZoom = m_displayedZoom;
            relayout();
        });
    }
}

// The new ranges are set by the layout above, so the offsets move in the same frame.
void PdfChartView::reanchor(double ratio)
{
    const auto reanchorOne = [ratio](QScrollBar *bar, double anchor) {
        // A bar being dragged keeps its value, which the user's hand determines.
        if (bar->isSliderDown())
            return;
        const double target = pdfReanchorTarget(bar->value(), anchor, ratio, bar->minimum(), bar->maximum());
        const int value = int(std::lround(target));
        if (value != bar->value())
            bar->setValue(value);
    };
    // Vertically the anchor is the top edge of the viewport, horizontally its middle.
    reanchorOne(verticalScrollBar(), 0);
    reanchorOne(horizontalScrollBar(), viewport()->width() / 2.0);
}

void PdfChartView::trackCtrl(bool held)
{
    // Key repeat and other keys report the same state again; only a change goes further.
    if (held == m_ctrlHeld)
        return;
    m_ctrlHeld = held;
    // Held, Ctrl turns the wheel into zoom: neither bar is scrolled by hand meanwhile.
    horizontalScrollBar()->setEnabled(!held);
}

void PdfChartView::wheelEvent(QWheelEvent *event)
{
    if (m_ctrlHeld || event->modifiers().testFlag(Qt::ControlModifier)) {
        const int delta = event->angleDelta().y();
        // Only the sign counts: deltas of 120 and 15 both add one step of 0.25, and a purely
        // sideways turn adds none. The new zoom comes back through the controller's subscription.
        if (delta != 0 && m_arguments.zoom != nullptr)
            m_arguments.zoom->zoomBy(delta < 0 ? -kWheelZoomStep : kWheelZoomStep);
        // Accepted even without a controller, so the event does not travel on and scroll a parent.
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

// Layout.

PdfViewMetrics PdfChartView::metrics() const
{
    const QMarginsF &margins = m_arguments.margins;
    return pdfViewMetrics(viewport()->width(), margins.left() + margins.right(), m_displayedZoom, m_renderedZoom,
                          viewport()->devicePixelRatioF());
}

void PdfChartView::relayout()
{
    const PdfViewMetrics m = metrics();
    const QSize area = viewport()->size();
    m_pageTops.clear();
    // With a top margin of 16, a bottom margin of 88 and two slots 500 high, the tops are 16 and
    // 516 and the content height is 1104; a viewport 600 high then scrolls from 0 to 504. The tops
    // must stay in ascending order for the binary search in paintPages().
    double y = m_arguments.margins.top();
    if (m_cache && !m_errorText) {
        m_cache->setPixelWidth(m.pixelWidth);
        for (int index = 0; index < m_cache->pageCount(); ++index) {
            m_pageTops.push_back(y);
            y += pdfPageSlotHeight(m.pageWidth, m_cache->aspectRatio(index));
        }
    }
    m_contentHeight = m_pageTops.empty() ? 0 : y + m_arguments.margins.bottom();
    QScrollBar *vertical = verticalScrollBar();
    vertical->setPageStep(area.height());
    vertical->setRange(0, std::max(0, int(std::ceil(m_contentHeight)) - area.height()));
    QScrollBar *horizontal = horizontalScrollBar();
    horizontal->setPageStep(area.width());
    // At zoom 1 or below the range is forced to 0, so a width rounded up by a fraction cannot
    // bring up the bar.
    const bool widened = !m_pageTops.empty() && m_displayedZoom > 1;
    horizontal->setRange(0, widened ? std::max(0, int(std::ceil(m.contentWidth)) - area.width()) : 0);
    // Setting an unchanged range triggers no scroll callback, so the repaint is asked for
    // explicitly.
    viewport()->update();
}

QRectF PdfChartView::pageRect(int index) const
{
    // An empty rectangle stands for a page that is not laid out, as while the document is opening
    // or an error is shown.
    if (!m_cache || index < 0 || index >= int(m_pageTops.size()))
        return {};
    const PdfViewMetrics m = metrics();
    const double x = m_arguments.margins.left() + kPdfListInsetPx / 2 - horizontalScrollBar()->value();
    const double y = m_pageTops[std::size_t(index)] - verticalScrollBar()->value();
    return {x, y, m.pageWidth, m.pageWidth / m_cache->aspectRatio(index)};
}

QColor PdfChartView::background() const
{
    return m_arguments.background.value_or(m_theme.scheme.surface);
}

void PdfChartView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void PdfChartView::scrollContentsBy(int, int)
{
    // No pixels are shifted: pageRect() subtracts the bar values at each paint.
    viewport()->update();
}

// Painting.

void PdfChartView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const QRect area = viewport()->rect();
    painter.fillRect(area, background());
    // Cleared ahead of the error branch, so the list is empty while an error is shown.
    m_sharpPages.clear();
    if (m_errorText) {
        QFont font = painter.font();
        font.setPixelSize(kErrorTextPx);
        painter.setFont(font);
        painter.setPen(m_theme.scheme.onSurface);
        painter.drawText(area.adjusted(kErrorPaddingPx, kErrorPaddingPx, -kErrorPaddingPx, -kErrorPaddingPx),
                         Qt::AlignCenter | Qt::TextWordWrap, *m_errorText);
        return;
    }
    if (m_cache)
        paintPages(painter, area);
}

void PdfChartView::paintPages(QPainter &painter, const QRect &area)
{
    const PdfViewMetrics m = metrics();
    const double scrollY = verticalScrollBar()->value();
    // Pages are built, and rendered, as far as one viewport beyond what is visible.
    const double builtTop = scrollY - area.height();
    const double builtBottom = scrollY + 2.0 * area.height();
    // Finds the first page starting below builtTop and steps back one, to the page that may reach
    // across it. With tops 16, 516 and 1016 and builtTop 700, the search gives index 2 and the
    // loop starts at 1; above the first page the -1 is clamped to 0.
    const auto first = std::upper_bound(m_pageTops.begin(), m_pageTops.end(), builtTop);
    int index = int(std::max<std::ptrdiff_t>(0, std::distance(m_pageTops.begin(), first) - 1));
    for (; index < int(m_pageTops.size()) && m_pageTops[std::size_t(index)] < builtBottom; ++index) {
        // Comes before the visibility test, so neighbouring pages are requested too. An image of
        // another size does not stop the request but is still drawn meanwhile.
        if (!m_cache->isExact(index))
            m_cache->request(index);
        const QRectF slot = pageRect(index);
        if (!slot.intersects(area))
            continue;
        const std::optional<QImage> image = m_cache->peek(index);
        if (!image) {
            painter.fillRect(slot, Qt::white);
            continue;
        }
        if (m.exactWidth && m_cache->isExact(index)) {
            // One image pixel to one device pixel, unscaled.
            const QSizeF logical = QSizeF(image->size()) / viewport()->devicePixelRatioF();
            painter.drawImage(QRectF(QPointF(std::round(slot.x()), std::round(slot.y())), logical), *image);
            m_sharpPages.push_back(index);
            continue;
        }
        // Only the visible part is scaled, so a tall page costs what the viewport shows.
        const QRectF visible = slot.intersected(area);
        // Maps slot units to image pixels: an image 1000 wide in a slot 1250 wide gives 0.8, so a
        // visible part starting 100 into the slot is read from image x 80.
        const double sx = image->width() / slot.width();
        const double sy = image->height() / slot.height();
        const QRectF source((visible.x() - slot.x()) * sx, (visible.y() - slot.y()) * sy, visible.width() * sx, visible.height() * sy);
        // Keeps the smoothing hint from carrying over to exact pages drawn later in the loop.
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(visible, *image, source);
        painter.restore();
    }
}
