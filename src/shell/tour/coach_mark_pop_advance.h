#pragma once

#include "shell/tour/model/coach_mark_stop.h"

#include <QPointer>
#include <QWidget>

class FirstRunCoachTour;
class RouteStack;

// Wraps the song editor's back target: once the page that holds it has actually been popped
// (whatever popped it), the tour hears that its "go back" stop was done.
class CoachMarkPopAdvance final : public QWidget {
    Q_OBJECT
public:
    static constexpr CoachMarkStopId kStopId = CoachMarkStopId::chartEditorBack;

    CoachMarkPopAdvance(FirstRunCoachTour &tour, RouteStack &routes, QWidget *child, QWidget *parent = nullptr);

private:
    void routesChanged();

    QPointer<FirstRunCoachTour> m_tour;
    RouteStack &m_routes;
    bool m_wasInRoute = false;
    bool m_popped = false;
};
