/*
 * Keeps one wrapped widget's registration in step with the tour's live stop and the route on top.
 * Tour changes, route changes and being shown all go through scheduleSync(), which folds them into
 * one sync() after the frame. sync() compares the wanted state with m_registered and calls the
 * tour only when they differ.
 */
#include "shell/tour/coach_mark_target.h"

#include "common/async/after_frame.h"
#include "shell/keyboard/route_stack.h"
#include "shell/tour/model/first_run_coach_tour.h"

#include <QScrollArea>
#include <QVBoxLayout>

CoachMarkTarget::CoachMarkTarget(FirstRunCoachTour &tour, const RouteStack *routes, Options options, QWidget *child,
                                 QWidget *parent)
    : QWidget(parent), m_tour(&tour), m_routes(routes), m_options(std::move(options)), m_child(child)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    connect(&tour, &FirstRunCoachTour::changed, this, &CoachMarkTarget::tourChanged);
    if (routes != nullptr)
        connect(routes, &RouteStack::topRouteChanged, this, &CoachMarkTarget::scheduleSync);
    if (tour.tourActive())
        scheduleSync();
}

// Can't wait for a scheduled sync(), as the tour would be left holding a key to a destroyed
// widget. The tour itself may be gone already, hence the m_tour check.
CoachMarkTarget::~CoachMarkTarget()
{
    if (m_registered && m_tour) {
        m_registered = false;
        m_tour->unregisterTarget(this);
    }
}

void CoachMarkTarget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_tour && m_tour->tourActive())
        scheduleSync();
}

void CoachMarkTarget::tourChanged()
{
    // An inactive tour has dropped every target.
    if (!m_tour->tourActive())
        m_registered = false;
    scheduleSync();
}

void CoachMarkTarget::scheduleSync()
{
    if (m_syncScheduled)
        return;
    m_syncScheduled = true;
    runAfterFrame(this, [this] { sync(); });
}

void CoachMarkTarget::sync()
{
    // Cleared first, so a change that comes in while this runs can schedule another pass.
    m_syncScheduled = false;
    if (!m_tour)
        return;
    // A null stack counts as current, whether none was given or it has since been destroyed.
    const bool routeCurrent = m_routes == nullptr || m_routes->isRouteCurrent(this);
    const bool shouldRegister = routeCurrent && m_tour->liveStopId() == m_options.stopId;
    if (shouldRegister == m_registered)
        return;
    // Set before the call, so the flag is already right if the tour reports a change from inside
    // it.
    m_registered = shouldRegister;
    if (shouldRegister) {
        m_tour->registerTarget(m_options.stopId, this, m_options.onActivate, m_options.onDone);
        scrollIntoView();
    } else {
        m_tour->unregisterTarget(this);
    }
}

// Finds the nearest enclosing scroll area and compares both rectangles in window coordinates.
// Being partly visible isn't enough: with a viewport from y 100 to 500, a target from 480 to 520
// is scrolled.
void CoachMarkTarget::scrollIntoView()
{
    QScrollArea *area = nullptr;
    for (QWidget *ancestor = parentWidget(); ancestor != nullptr && area == nullptr; ancestor = ancestor->parentWidget())
        area = qobject_cast<QScrollArea *>(ancestor);
    if (area == nullptr || size().isEmpty())
        return;
    const QRect mine(mapTo(window(), QPoint(0, 0)), size());
    const QRect visible(area->viewport()->mapTo(window(), QPoint(0, 0)), area->viewport()->size());
    if (!visible.contains(mine))
        area->ensureWidgetVisible(this);
}
