/*
 * Turns a left press into a long press by starting a timer on the clock, which a release or a
 * large enough move cancels. The filter only observes and passes the events on, so the widget
 * still handles its own release and asks isTapRelease whether that was a tap.
 */
#include "screens/library/tiles/long_press.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

LongPress *LongPress::attach(QWidget *widget, Clock &clock, std::function<void(QPoint)> onLongPress)
{
    return new LongPress(widget, clock, std::move(onLongPress));
}

LongPress::LongPress(QWidget *widget, Clock &clock, std::function<void(QPoint)> onLongPress)
    : QObject(widget), m_clock(clock), m_onLongPress(std::move(onLongPress))
{
    widget->installEventFilter(this);
}

bool LongPress::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() != Qt::LeftButton)
            break;
        // Cleared by the next left press, not by the release, so the widget can still read it
        // while handling that release.
        m_fired = false;
        m_pressedAt = press->globalPosition().toPoint();
        m_timer = m_clock.singleShot(kHoldTime, [this] {
            m_fired = true;
            m_onLongPress(m_pressedAt);
        });
        break;
    }
    case QEvent::MouseMove:
        // The distance is the sum of both axes: 6 px across and 5 px down count as 11.
        if ((static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_pressedAt).manhattanLength()
            > QApplication::startDragDistance())
            m_timer.cancel();
        break;
    case QEvent::MouseButtonRelease:
        m_timer.cancel();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool isTapRelease(const QWidget &widget, const QMouseEvent &release, const LongPress *longPress)
{
    return release.button() == Qt::LeftButton && widget.rect().contains(release.position().toPoint())
           && (longPress == nullptr || !longPress->fired());
}
