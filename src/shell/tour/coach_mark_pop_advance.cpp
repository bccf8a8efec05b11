/*
 * Calls notifyAdvance() at most once, when a route change finds the wrapper gone from a route it
 * was in before.
 */
#include "shell/tour/coach_mark_pop_advance.h"

#include "shell/keyboard/route_stack.h"
#include "shell/tour/model/first_run_coach_tour.h"

#include <QVBoxLayout>

CoachMarkPopAdvance::CoachMarkPopAdvance(FirstRunCoachTour &tour, RouteStack &routes, QWidget *child, QWidget *parent)
    : QWidget(parent), m_tour(&tour), m_routes(routes)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    m_wasInRoute = routes.isInRoute(this);
    connect(&routes, &RouteStack::topRouteChanged, this, &CoachMarkPopAdvance::routesChanged);
}

void CoachMarkPopAdvance::routesChanged()
{
    const bool inRoute = m_routes.isInRoute(this);
    if (m_wasInRoute && !inRoute && !m_popped && m_tour) {
        m_popped = true;
        m_tour->notifyAdvance(kStopId);
    }
    // Once true it stays true. A wrapper built before its page is pushed goes false, true, false,
    // and only the last change counts as a pop.
    m_wasInRoute = m_wasInRoute || inRoute;
}
