/*
 * Lets the exit request decide whether a close goes through, and restores the window when links
 * arrive.
 */
#include "main_window.h"

#include "exit_request.h"

#include <QCloseEvent>

namespace {
// The starting size; the app's window placement decides the rest.
constexpr QSize kStartingSize{1100, 760};
}

MainWindow::MainWindow(ExitRequest &exitRequest) : m_exitRequest(exitRequest)
{
    resize(kStartingSize);
}

void MainWindow::bringToFront()
{
    // Clears only the minimized bit, so a maximized window comes back maximized. A window not yet
    // shown stays hidden.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    if (isVisible()) {
        raise();
        activateWindow();
    }
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_exitRequest.windowClosing())
        event->accept();
    else
        event->ignore();
}
