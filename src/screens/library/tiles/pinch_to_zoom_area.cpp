/*
 * Translates touch points and the trackpad's zoom gesture into finger positions for one shared
 * PinchRecognizer, and runs a callback when a move yields a step up or down. Touch positions go in
 * as they are; the zoom gesture is played as two virtual fingers on a horizontal line, one fixed
 * at zero and the other moving.
 */
#include "screens/library/tiles/pinch_to_zoom_area.h"

#include <QNativeGestureEvent>
#include <QTouchEvent>
#include <QWidget>

namespace {
// The trackpad's zoom gesture moves two virtual fingers this far apart to begin with.
constexpr double kGestureBaseDistance = 100;
// These ids go to the same recognizer as the touch point ids, so they must differ from those and
// from each other.
constexpr int kGestureFirstFinger = -1;
constexpr int kGestureSecondFinger = -2;
} // namespace

PinchToZoomArea::PinchToZoomArea(QWidget *watched, std::function<void()> stepUp, std::function<void()> stepDown)
    : QObject(watched), m_stepUp(std::move(stepUp)), m_stepDown(std::move(stepDown))
{
    // Qt delivers touch events to a widget only with this attribute set.
    watched->setAttribute(Qt::WA_AcceptTouchEvents);
    watched->installEventFilter(this);
}

void PinchToZoomArea::apply(PinchRecognizer::Step step)
{
    if (step == PinchRecognizer::Step::up)
        m_stepUp();
    else if (step == PinchRecognizer::Step::down)
        m_stepDown();
}

bool PinchToZoomArea::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto *touch = static_cast<QTouchEvent *>(event);
        for (const QEventPoint &point : touch->points()) {
            // A cancelled touch lifts its points whatever state they report, so no finger stays
            // down in the recognizer.
            const bool ended = point.state() == QEventPoint::Released || event->type() == QEvent::TouchCancel;
            if (ended)
                m_recognizer.pointerUp(point.id());
            else if (point.state() == QEventPoint::Pressed)
                m_recognizer.pointerDown(point.id(), point.position());
            else if (point.state() == QEventPoint::Updated)
                apply(m_recognizer.pointerMoved(point.id(), point.position()));
        }
        break;
    }
    case QEvent::NativeGesture: {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::BeginNativeGesture) {
            m_gestureDistance = kGestureBaseDistance;
            m_recognizer.pointerDown(kGestureFirstFinger, {0, 0});
            m_recognizer.pointerDown(kGestureSecondFinger, {m_gestureDistance, 0});
        } else if (gesture->gestureType() == Qt::ZoomNativeGesture && m_gestureDistance > 0) {
            // Each value is a change relative to the last one, so they multiply: two events of 0.1
            // take the distance from 100 to 110 and then to 121.
            m_gestureDistance *= 1.0 + gesture->value();
            apply(m_recognizer.pointerMoved(kGestureSecondFinger, {m_gestureDistance, 0}));
        } else if (gesture->gestureType() == Qt::EndNativeGesture) {
            // Zero also marks that no gesture is running: zoom events are ignored until the next
            // begin sets the distance again.
            m_gestureDistance = 0;
            m_recognizer.pointerUp(kGestureFirstFinger);
            m_recognizer.pointerUp(kGestureSecondFinger);
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
