#pragma once

#include "common/clock.h"
#include "shell/window/desktop_window.h"

class QWidget;

// The host's top-level widget as the desktop window. Qt reports moves and resizes continuously;
// a burst becomes one event once none has come for the settle time. On Wayland a client can
// neither read nor set its global position, so there only the size and the maximised state are
// set and the compositor places the window.
class QtDesktopWindow final : public DesktopWindow {
public:
    QtDesktopWindow(QWidget &window, Clock &clock);

    QRectF bounds() const override;
    void setBounds(const QRectF &bounds) override;
    bool isMaximized() const override;
    bool isFullScreen() const override;
    void maximize() override;
    void unmaximize() override;
    void show() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_window;
    Clock &m_clock;
    TimerHandle m_moveSettle;
    TimerHandle m_resizeSettle;
};
