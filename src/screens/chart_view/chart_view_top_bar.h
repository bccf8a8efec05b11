#pragma once

#include "screen_models/chart_view/chart_top_bar.h"
#include "screen_models/chart_view/chart_view_commands.h"
#include "screens/chart_view/chart_view_seams.h"

#include <functional>
#include <optional>

class AppTopBar;
class FirstRunCoachTour;
class MessageBarHost;
class QWidget;
class RouteStack;
class TopBarTitle;
struct MenuServices;

// The chart page's top bar: the song's title and artist, the display toggles, the players' buttons,
// Perform, Edit and the menu button. Its buttons are made again only when the bar's model says they
// changed; each runs its action on the page.
class ChartViewTopBar final {
public:
    struct Services {
        RouteStack &routes;
        MessageBarHost &messages;
        ReferenceInvoker *referenceInvoker = nullptr; // none: no players' buttons
        std::function<ReferenceView(QWidget *context)> referenceView;
        FirstRunCoachTour *coachTour = nullptr; // none: Edit is no tour stop
        MenuServices *menu = nullptr;           // none: no menu button
    };
    ChartViewTopBar(QWidget &page, Services services, std::function<void(ChartAction)> run);

    AppTopBar *bar() const { return m_bar; }
    void show(const ChartTopBar &bar);

private:
    void addToggle(const ChartTopBarToggle &toggle);
    void addPerform();
    void addEdit();

    Services m_services;
    std::function<void(ChartAction)> m_run;
    AppTopBar *m_bar;
    TopBarTitle *m_title;
    // The buttons as last made.
    std::optional<ChartTopBarButtons> m_shownButtons;
};
