#pragma once

#include "shell/window/display_keep_awake.h"

#include <QStringList>

// Remembers whether the display is kept awake, and every call in order.
class FakeDisplayKeepAwake final : public DisplayKeepAwake {
public:
    bool awake = false;
    QStringList calls;

    void keepAwake() override
    {
        calls << QStringLiteral("keepAwake");
        awake = true;
    }
    void allowSleep() override
    {
        calls << QStringLiteral("allowSleep");
        awake = false;
    }
};
