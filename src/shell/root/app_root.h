#pragma once

#include "common/observable/subscription.h"
#include "shell/root/root_layers.h"

#include <memory>

class Clock;
class PageStack;
class ShellMessageBar;
class ThemeModeController;

// The window's content: the overlay layers with the navigator on the bottom one, the message bar
// of its pages, the theme applied to the whole application, and a new theme applied the moment
// it is chosen.
class AppRoot : public RootLayers {
    Q_OBJECT
public:
    explicit AppRoot(Clock &clock, QWidget *parent = nullptr);
    ~AppRoot() override;

    Clock &clock() const { return m_clock; }
    PageStack &pages() const { return *m_pages; }
    ShellMessageBar &messages() const { return *m_messages; }

    // Applies the controller's theme now and on every change.
    void followTheme(ThemeModeController &theme);

private:
    Clock &m_clock;
    PageStack *m_pages;
    std::unique_ptr<ShellMessageBar> m_messages;
    Subscription m_themeSubscription;
};
