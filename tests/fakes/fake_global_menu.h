/*
 * Turns each call a screen makes into plain fields that a test can read or preset.
 */
#pragma once

#include "keyboard/global_menu_place.h"

// A global menu that only records: open state, toggles and the bound screen.
class FakeGlobalMenu final : public GlobalMenuPlace {
public:
    bool isOpen() const override { return open; }
    void close() override { open = false; }
    void toggle() override
    {
        ++toggles;
        open = !open;
    }
    void bind(const void *screen, const QString &screenName, std::function<bool()>, std::optional<QString>) override
    {
        boundScreen = screen;
        boundName = screenName;
        ++binds;
    }
    void unbind(const void *screen) override
    {
        // A late unbind must not clear its successor: after bind(A), bind(B), unbind(A), screen B
        // and its name stay bound.
        if (screen == boundScreen) {
            boundScreen = nullptr;
            boundName.clear();
        }
    }

    bool open = false;
    int toggles = 0;
    int binds = 0;
    const void *boundScreen = nullptr;
    QString boundName;
};
