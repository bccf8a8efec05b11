#pragma once

#include "shell/window/window_full_screen.h"

#include <QPointer>
#include <QRect>
#include <optional>

class QWidget;

// The host's top-level widget. A window that was full screen already stays so when left.
class QtWindowFullScreen final : public WindowFullScreen {
public:
    explicit QtWindowFullScreen(QWidget &window) : m_window(&window) {}

    void enterFullScreen() override;
    void leaveFullScreen() override;

private:
    struct Before {
        Qt::WindowStates state;
        QRect normalGeometry;
    };

    QPointer<QWidget> m_window;
    std::optional<Before> m_before;
};
