/*
 * Provides the pieces of a top bar that stand in for a native title bar: two boxes that only
 * settle room, and a drag area. The drag area remembers where the left button went down and hands
 * the move to the window system once the pointer has gone far enough.
 */
#include "shell/window/window_chrome.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

WindowCaptionInset::WindowCaptionInset(QWidget *parent) : QWidget(parent)
{
    setFixedWidth(kWindowCaptionInsetWidthPx);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

WindowControls::WindowControls(QWidget *parent) : QWidget(parent)
{
    setFixedSize(0, 0);
}

WindowDragArea::WindowDragArea(QWidget *parent) : QWidget(parent) {}

void WindowDragArea::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressedAt = event->position().toPoint();
    event->accept();
}

void WindowDragArea::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressedAt || !event->buttons().testFlag(Qt::LeftButton))
        return;
    // Counts both directions together: with a threshold of 10, moving 6 across and 4 down starts
    // the drag.
    if ((event->position().toPoint() - *m_pressedAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // Forgotten before the hand-over, so that further move events of the same press do not start a
    // second move.
    m_pressedAt.reset();
    if (QWindow *handle = window()->windowHandle())
        handle->startSystemMove();
}

void WindowDragArea::mouseReleaseEvent(QMouseEvent *)
{
    m_pressedAt.reset();
}

void WindowDragArea::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressedAt.reset();
    QWidget *top = window();
    // Flips the maximised flag alone and keeps the other state flags.
    top->setWindowState(top->windowState() ^ Qt::WindowMaximized);
}
