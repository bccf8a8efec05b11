/*
 * Filters the events of a chart's viewport and turns them into one stream of start, update and end
 * calls for the gesture recognizer. Touch points are reduced to their centre and spread, and
 * trackpad pinches are fed in as two-finger gestures, so both take the same path. The recognizer's
 * handlers lead back to the page's options and, for drags, to the chart's scroll bar. Mouse
 * presses and releases bypass the recognizer and are only matched up into taps.
 */
#include "screens/autoscroll/chart_gesture_layer.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QScrollBar>
#include <QTouchEvent>
#include <cmath>

namespace {

constexpr double kTapSlopPx = 8;

QPointF focalPoint(const QList<QEventPoint> &points)
{
    QPointF sum;
    for (const QEventPoint &point : points)
        sum += point.position();
    return points.isEmpty() ? QPointF() : sum / static_cast<double>(points.size());
}

// The mean distance to the centre: fingers at (100, 200) and (300, 200) have their centre at (200,
// 200) and a span of 100. A single finger has span 0.
double spanOf(const QList<QEventPoint> &points, const QPointF &focal)
{
    double sum = 0;
    for (const QEventPoint &point : points)
        sum += std::hypot(point.position().x() - focal.x(), point.position().y() - focal.y());
    return points.isEmpty() ? 0 : sum / static_cast<double>(points.size());
}

} // namespace

// The handlers are copied out of m_options, so it has to be declared before the recognizer, as it
// is.
ChartGestureLayer::ChartGestureLayer(QAbstractScrollArea *chart, Options options)
    : QObject(chart), m_chart(chart), m_options(std::move(options)),
      m_recognizer(ChartGestureRecognizer::Handlers{
          m_options.currentScale, m_options.onScale, m_options.scaleStep, m_options.onSwipePrevious, m_options.onSwipeNext,
          [this] {
              // A chart that is not dragged answers false and does not report a drag either.
              if (!m_chart || !m_options.dragsChart)
                  return false;
              if (m_options.onUserDrag)
                  m_options.onUserDrag();
              return true;
          },
          [this](double dy) {
              // The content follows the finger: moving down by 12 lowers the scroll value by 12.
              if (m_chart)
                  m_chart->verticalScrollBar()->setValue(m_chart->verticalScrollBar()->value() - static_cast<int>(std::lround(dy)));
          },
          {}, {}})
{
    chart->viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    chart->viewport()->installEventFilter(this);
    QScrollBar *bar = chart->verticalScrollBar();
    // Reported only when the range changes, so the page hears nothing from the constructor itself.
    // A maximum of 0 leaves nothing to scroll.
    connect(bar, &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        if (m_options.onFitsChanged)
            m_options.onFitsChanged(maximum <= 0);
    });
}

bool ChartGestureLayer::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: return onTouch(static_cast<QTouchEvent *>(event));
    case QEvent::NativeGesture: return onNativeGesture(static_cast<QNativeGestureEvent *>(event));
    case QEvent::MouseButtonPress:
        if (m_options.onTap)
            m_pressAt = static_cast<QMouseEvent *>(event)->position();
        break;
    case QEvent::MouseButtonRelease: return onMouseRelease(static_cast<QMouseEvent *>(event));
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

bool ChartGestureLayer::onTouch(QTouchEvent *event)
{
    QList<QEventPoint> down;
    // An event also lists the points just released; counting them would distort the centre and the
    // span.
    for (const QEventPoint &point : event->points())
        if (point.state() != QEventPoint::Released)
            down.append(point);
    const int count = static_cast<int>(down.size());
    const QPointF focal = focalPoint(down);
    const qint64 micros = static_cast<qint64>(event->timestamp()) * 1000;
    if (event->type() == QEvent::TouchBegin) {
        m_pointers = count;
        m_lastFocal = focal;
        m_startSpan = spanOf(down, focal);
        m_velocity.clear();
        m_velocity.add(focal, micros);
        m_recognizer.start(count, event->device() == nullptr || event->device()->type() == QInputDevice::DeviceType::TouchScreen);
        event->accept();
        return true;
    }
    if (event->type() == QEvent::TouchCancel || event->type() == QEvent::TouchEnd || count == 0) {
        // A cancelled touch ends with zero velocity, so an interrupted gesture does not count as a
        // fling.
        m_recognizer.end(0, event->type() == QEvent::TouchCancel ? QPointF() : m_velocity.velocity());
        m_pointers = 0;
        return true;
    }
    if (count != m_pointers) {
        // A finger joined or lifted: the gesture so far ends with fingers down and starts again.
        m_recognizer.end(count, {});
        m_recognizer.start(count, false);
        m_pointers = count;
        m_startSpan = spanOf(down, focal);
        // Taking the new centre avoids a jump. With fingers at y = 200 and 400 the centre is 300;
        // when the lower one lifts it becomes 200, which would otherwise scroll by 100.
        m_lastFocal = focal;
        m_velocity.clear();
        return true;
    }
    m_velocity.add(focal, micros);
    const double span = spanOf(down, focal);
    // The factor is measured from the start of the gesture, not from the last event: a span going
    // from 100 to 150 gives 1.5. The vertical movement passed with it is per event.
    const double factor = count >= 2 && m_startSpan > 0 ? span / m_startSpan : 1;
    m_recognizer.update(count, factor, focal.y() - m_lastFocal.y());
    m_lastFocal = focal;
    return true;
}

bool ChartGestureLayer::onNativeGesture(QNativeGestureEvent *event)
{
    switch (event->gestureType()) {
    case Qt::BeginNativeGesture:
        m_pinchFactor = 1;
        m_recognizer.start(2, false);
        return true;
    case Qt::ZoomNativeGesture:
        // Each event carries only its own change, so they are multiplied up to match the touch
        // factor: two steps of 0.1 give 1.1 × 1.1 = 1.21.
        m_pinchFactor *= 1 + event->value();
        m_recognizer.update(2, m_pinchFactor, 0);
        return true;
    case Qt::EndNativeGesture:
        m_recognizer.end(0, {});
        return true;
    default: return false;
    }
}

bool ChartGestureLayer::onMouseRelease(QMouseEvent *event)
{
    if (!m_options.onTap || !m_pressAt || !m_chart)
        return false;
    const QPointF moved = event->position() - *m_pressAt;
    // Cleared before the distance check, so one press yields at most one tap, even when it moved
    // too far.
    m_pressAt.reset();
    // The distance is diagonal: a move of (6, 6) is about 8.5 and no longer a tap.
    if (std::hypot(moved.x(), moved.y()) > kTapSlopPx)
        return false;
    m_options.onTap(event->position().x(), m_chart->viewport()->width());
    // Returning false lets the chart still handle the release itself.
    return false;
}
