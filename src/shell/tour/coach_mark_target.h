#pragma once

#include "shell/tour/model/coach_mark_stop.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class FirstRunCoachTour;
class RouteStack;

// Marks the control a tour stop points at. While that stop is live and the control's page is the
// one on top, the control is registered with the tour (and scrolled into view when it is not
// wholly visible); Next then runs onActivate, and Done at the last stop runs onDone.
class CoachMarkTarget final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        CoachMarkStopId stopId;
        std::function<void()> onActivate; // may be none
        std::function<void()> onDone;     // may be none
    };

    // `routes` may be none: a target outside the navigator counts as on top.
    CoachMarkTarget(FirstRunCoachTour &tour, const RouteStack *routes, Options options, QWidget *child, QWidget *parent = nullptr);
    ~CoachMarkTarget() override;

    QWidget *child() const { return m_child; }
    bool isRegistered() const { return m_registered; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void tourChanged();
    void scheduleSync();
    void sync();
    void scrollIntoView();

    QPointer<FirstRunCoachTour> m_tour;
    QPointer<const RouteStack> m_routes;
    Options m_options;
    QWidget *m_child;
    bool m_registered = false;
    bool m_syncScheduled = false;
};
