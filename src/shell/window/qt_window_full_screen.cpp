/*
 * Switches the window to full screen and back. m_before holds the earlier state and also marks
 * that full screen was entered, so a second enter cannot overwrite it with full-screen values.
 */
#include "shell/window/qt_window_full_screen.h"

#include <QWidget>

void QtWindowFullScreen::enterFullScreen()
{
    if (!m_window || m_before)
        return;
    const Qt::WindowStates state = m_window->windowState();
    // A maximised window's own geometry is the screen's; the normal one is what it returns to.
    m_before = Before{state, state.testAnyFlags(Qt::WindowMaximized | Qt::WindowFullScreen) ? m_window->normalGeometry() : m_window->geometry()};
    m_window->setWindowState((state & ~Qt::WindowMinimized) | Qt::WindowFullScreen);
}

void QtWindowFullScreen::leaveFullScreen()
{
    if (!m_before)
        return;
    const Before before = *m_before;
    // Cleared before the early return, so that a later enter can record a new state.
    m_before.reset();
    if (!m_window || before.state.testFlag(Qt::WindowFullScreen))
        return;
    m_window->setWindowState(before.state & ~Qt::WindowFullScreen);
    // A maximised window gets no geometry here, because its state alone decides its size.
    if (!before.state.testFlag(Qt::WindowMaximized) && before.normalGeometry.isValid())
        m_window->setGeometry(before.normalGeometry);
}
