#pragma once

#include "shell/window/window_full_screen.h"

#include <QStringList>

// Remembers whether the window is full screen, and every call in order.
class FakeWindowFullScreen final : public WindowFullScreen {
public:
    bool fullScreen = false;
    QStringList calls;

    void enterFullScreen() override
    {
        calls << QStringLiteral("enter");
        fullScreen = true;
    }
    void leaveFullScreen() override
    {
        calls << QStringLiteral("leave");
        fullScreen = false;
    }
};
