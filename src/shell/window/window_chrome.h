#pragma once

#include <QPoint>
#include <QWidget>
#include <optional>

// The room a top bar keeps free at its left for the system's window buttons.
inline constexpr int kWindowCaptionInsetWidthPx = 70;

// An empty box as wide as the system's window buttons.
class WindowCaptionInset final : public QWidget {
public:
    explicit WindowCaptionInset(QWidget *parent = nullptr);
};

// Placed after a top bar's actions for the system's window controls. The window keeps its native
// decorations here, whose title bar holds those controls, so it draws nothing and takes no room.
class WindowControls final : public QWidget {
public:
    explicit WindowControls(QWidget *parent = nullptr);
};

// The background of a top bar: dragging an empty part of it moves the window through the window
// system, and a double click maximises the window or restores it. Presses on the controls inside
// stay with those controls.
class WindowDragArea final : public QWidget {
public:
    explicit WindowDragArea(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    std::optional<QPoint> m_pressedAt;
};
