#pragma once

#include "common/observable/subscription.h"
#include "ui/shell/root_layers.h"

class PageStack;
class ThemeModeController;

// The window's content: the overlay layers with the navigator on the bottom one, the theme
// applied to the whole application, and a new theme applied the moment it is chosen.
class AppRoot : public RootLayers {
    Q_OBJECT
public:
    explicit AppRoot(QWidget *parent = nullptr);

    PageStack &pages() const { return *m_pages; }

    // Applies the controller's theme now and on every change.
    void followTheme(ThemeModeController &theme);

private:
    PageStack *m_pages;
    Subscription m_themeSubscription;
};
