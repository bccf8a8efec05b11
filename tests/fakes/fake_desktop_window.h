#pragma once

#include "shell/window/desktop_window.h"

#include <QStringList>

// A desktop window that only remembers what it was told; tests emit its events themselves.
class FakeDesktopWindow final : public DesktopWindow {
public:
    QRectF currentBounds{100, 100, 800, 600};
    bool maximizedState = false;
    bool fullScreenState = false;
    bool shown = false;
    // "setBounds", "maximize", "unmaximize", "show": what was asked, in order.
    QStringList calls;
    bool failBounds = false;

    QRectF bounds() const override
    {
        if (failBounds)
            throw std::runtime_error("window bounds unavailable");
        return currentBounds;
    }
    void setBounds(const QRectF &bounds) override
    {
        calls << QStringLiteral("setBounds");
        currentBounds = bounds;
    }
    bool isMaximized() const override { return maximizedState; }
    bool isFullScreen() const override { return fullScreenState; }
    void maximize() override
    {
        calls << QStringLiteral("maximize");
        maximizedState = true;
    }
    void unmaximize() override
    {
        calls << QStringLiteral("unmaximize");
        maximizedState = false;
    }
    void show() override
    {
        calls << QStringLiteral("show");
        shown = true;
    }
};
