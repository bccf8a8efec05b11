/*
 * Keeps the metronome's widgets over a page area in step with the host, and keeps the indicator
 * clear of the dock. refresh() creates, updates or removes the widgets, while place() works out
 * the target offsets and either jumps or slides there. Positions are held as distances from the
 * area's right and bottom edges and become coordinates only in moveIndicator().
 */
#include "screens/metronome/metronome_overlay.h"

#include "media/dock_footprint.h"
#include "screen_models/metronome/metronome_host.h"
#include "screens/metronome/metronome_edge_glow.h"
#include "screens/metronome/metronome_indicator.h"

#include <QEasingCurve>
#include <QEvent>
#include <QWidget>
#include <algorithm>

MetronomeOverlay::MetronomeOverlay(QWidget *area, MetronomeHost &host, DockFootprint &dock, Clock &clock, AppTheme theme, Options options)
    : QObject(area), m_area(area), m_host(host), m_dock(dock), m_clock(clock), m_theme(std::move(theme)), m_options(std::move(options)),
      m_move(clock, m_options.refreshRateHz)
{
    m_area->installEventFilter(this);
    m_countingIn = m_host.countingIn().subscribe([this](bool) { refresh(); });
    m_flash = m_host.flashEnabled().subscribe([this](bool) { refresh(); });
    m_footprint = m_dock.footprint().subscribe([this](const std::optional<QSizeF> &) { place(true); });
}

MetronomeOverlay::~MetronomeOverlay()
{
    // The ticker stops first, as its callback uses this object. The widgets are children of the
    // area, not of the overlay, so they are deleted here.
    m_move.stop();
    delete m_indicator;
    delete m_glow;
}

MetronomeIndicator *MetronomeOverlay::indicator() const
{
    return m_indicator;
}

std::optional<int> MetronomeOverlay::columnTop() const
{
    if (!m_indicator)
        return std::nullopt;
    // Uses the target, so the answer holds steady during a slide. With a height of 800 and a
    // bottom offset of 16, the box top is 720 and the column top 668.
    const int boxTop = m_area->height() - static_cast<int>(std::lround(m_target.bottom)) - MetronomeBox::kSidePx;
    return boxTop - MetronomeIndicator::kNumberGapPx - MetronomeIndicator::kNumberHeightPx;
}

MetronomeEdgeGlow *MetronomeOverlay::edgeGlow() const
{
    return m_glow;
}

void MetronomeOverlay::refresh()
{
    if (!m_host.on()) {
        m_move.stop();
        delete m_indicator;
        delete m_glow;
        return;
    }
    // Made before the indicator, which is raised afterwards and so stays above the glow.
    if (m_options.edgeGlow && !m_glow) {
        m_glow = new MetronomeEdgeGlow(m_host.tick(), m_theme.scheme.primary, m_area);
        m_glow->setGeometry(m_area->rect());
        m_glow->show();
    }
    const MetronomeIndicatorConfig config = m_host.indicatorConfig(m_options.pausable);
    // Within the same run only the configuration changes, so the beat sequence carries on; a new
    // run number replaces the indicator.
    if (m_indicator && m_shownRun == m_host.runNumber()) {
        m_indicator->setConfig(config);
        return;
    }
    delete m_indicator;
    m_shownRun = m_host.runNumber();
    MetronomeIndicator::Options indicator;
    indicator.config = config;
    indicator.onCountInComplete = [host = &m_host] { host->onCountInComplete(); };
    indicator.onTap = m_options.onTap;
    indicator.onDoubleTap = m_options.onDoubleTap;
    indicator.refreshRateHz = m_options.refreshRateHz;
    m_indicator = new MetronomeIndicator(m_host.tick(), m_clock, m_theme, std::move(indicator), m_area);
    m_indicator->show();
    m_indicator->raise();
    place(false);
}

bool MetronomeOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area && event->type() == QEvent::Resize) {
        if (m_glow)
            m_glow->setGeometry(m_area->rect());
        place(true);
    }
    return QObject::eventFilter(watched, event);
}

void MetronomeOverlay::place(bool animate)
{
    const MetronomeOverlayPosition target = metronomeOverlayPosition(m_dock.footprint().value(), m_area->window()->width());
    if (!m_indicator)
        return;
    // The offsets can stay equal while the area's size changes, so the indicator is still moved,
    // at once, and a running slide ends.
    if (!animate || target == m_target) {
        m_move.stop();
        m_target = target;
        moveIndicator(target);
        return;
    }
    // Starts from the position last shown, so a new target during a slide causes no jump.
    m_from = m_shown;
    m_target = target;
    m_move.start([this](std::chrono::microseconds elapsed) {
        // Halfway, at 90 ms, t is 0.5 and the eased value 0.875, so an offset going from 16 to 116
        // stands at 103.5.
        const double t = std::min(1.0, std::chrono::duration<double>(elapsed).count() / std::chrono::duration<double>(kMoveDuration).count());
        const double eased = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t);
        moveIndicator({m_from.right + (m_target.right - m_from.right) * eased, m_from.bottom + (m_target.bottom - m_from.bottom) * eased});
        if (t >= 1)
            m_move.stop();
    });
}

void MetronomeOverlay::moveIndicator(const MetronomeOverlayPosition &position)
{
    m_shown = position;
    if (!m_indicator)
        return;
    const int x = static_cast<int>(std::lround(m_area->width() - position.right - m_indicator->width()));
    const int y = static_cast<int>(std::lround(m_area->height() - position.bottom - m_indicator->height()));
    m_indicator->move(x, y);
}
