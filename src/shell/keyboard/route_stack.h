#pragma once

#include <QObject>
#include <functional>

class QWidget;

// Whether a page may leave now, and what happens when it may not.
struct PopGuard {
    std::function<bool()> mayPopNow;
    std::function<void()> onPopRefused;
};

// The window's navigator as the keyboard framework sees it: page and dialog routes with
// one on top; pops that a page may refuse.
class RouteStack : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // More than the first route is open.
    virtual bool canPop() const = 0;
    // The route that holds the view can be left for one below it; a view in no route goes on
    // top of the open ones.
    virtual bool canPopRouteOf(const QWidget *view) const = 0;
    // Asks the top route to leave; a page whose guard refuses runs its refusal handler.
    virtual void maybePop() = 0;
    // Pops the route that holds the view, without asking its guard.
    virtual void popRouteOf(QWidget *view) = 0;
    // The route that holds the view is on top; true when the view is in no route.
    virtual bool isRouteCurrent(const QWidget *view) const = 0;
    // The view is inside one of the open routes.
    virtual bool isInRoute(const QWidget *view) const = 0;
    // Another page stands over the view's route; dialogs above it do not count.
    virtual bool isCoveredByPage(const QWidget *view) const = 0;
    // Guards the route that holds `page`; the guard ends when `page` is destroyed.
    virtual void setPopGuard(QWidget *page, PopGuard guard) = 0;

signals:
    // A route was pushed or popped.
    void topRouteChanged();
};
