/*
 * Carries out the DesktopWindow calls on a QWidget and turns that widget's events into the four
 * signals. The constructor installs the object as an event filter; from then on moves and resizes
 * go through settle timers, while a change of the maximised state is reported at once. The filter
 * returns false throughout, so the widget still handles its own events.
 */
#include "shell/window/qt_desktop_window.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindowStateChangeEvent>
#include <cmath>

namespace {

// Moves 100 ms apart keep putting the signal off; it comes 300 ms after the last one.
constexpr std::chrono::milliseconds kSettleTime{300};

// Tests the prefix, so that platform names such as wayland-egl count too.
bool positionIsHidden()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

QtDesktopWindow::QtDesktopWindow(QWidget &window, Clock &clock) : m_window(window), m_clock(clock)
{
    m_window.installEventFilter(this);
}

QRectF QtDesktopWindow::bounds() const
{
    // In full screen without the maximised flag this gives the full-screen geometry, so a caller
    // that wants normal bounds must check isFullScreen first.
    return QRectF(m_window.isMaximized() ? m_window.normalGeometry() : m_window.geometry());
}

void QtDesktopWindow::setBounds(const QRectF &bounds)
{
    // Rounded, not cut off: a width of 1023.6 becomes 1024, where a plain cast would give 1023.
    const QSize size(static_cast<int>(std::lround(bounds.width())), static_cast<int>(std::lround(bounds.height())));
    if (positionIsHidden()) {
        m_window.resize(size);
        return;
    }
    m_window.setGeometry(QRect(QPoint(static_cast<int>(std::lround(bounds.left())), static_cast<int>(std::lround(bounds.top()))), size));
}

bool QtDesktopWindow::isMaximized() const
{
    return m_window.isMaximized();
}

bool QtDesktopWindow::isFullScreen() const
{
    return m_window.isFullScreen();
}

void QtDesktopWindow::maximize()
{
    m_window.setWindowState(m_window.windowState() | Qt::WindowMaximized);
}

void QtDesktopWindow::unmaximize()
{
    m_window.setWindowState(m_window.windowState() & ~Qt::WindowMaximized);
}

void QtDesktopWindow::show()
{
    m_window.show();
    // Keys reach a window only once it is active; without a window manager nothing else activates it.
    m_window.activateWindow();
}

bool QtDesktopWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Geometry set before the window is visible, such as a restored placement, is not reported as
    // a change.
    if (watched != &m_window || !m_window.isVisible())
        return false;
    switch (event->type()) {
    // Move and resize have a timer each, so that dragging the left edge, which causes both, still
    // reports both.
    case QEvent::Move: m_moveSettle = m_clock.singleShot(kSettleTime, [this] { emit moved(); }); break;
    case QEvent::Resize: m_resizeSettle = m_clock.singleShot(kSettleTime, [this] { emit resized(); }); break;
    case QEvent::WindowStateChange: {
        const Qt::WindowStates before = static_cast<QWindowStateChangeEvent *>(event)->oldState();
        const Qt::WindowStates now = m_window.windowState();
        // Going into or out of full screen is not reported as a maximise change, even if that flag
        // changes in the same step.
        if ((before | now).testFlag(Qt::WindowFullScreen))
            break;
        if (!before.testFlag(Qt::WindowMaximized) && now.testFlag(Qt::WindowMaximized))
            emit maximized();
        else if (before.testFlag(Qt::WindowMaximized) && !now.testFlag(Qt::WindowMaximized))
            emit unmaximized();
        break;
    }
    default: break;
    }
    return false;
}
