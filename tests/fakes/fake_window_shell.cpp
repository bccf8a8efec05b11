/*
 * Models navigation as one vector of routes whose last element is on top, with pages and dialogs
 * mixed in it. Closing a route takes it off the vector, hides its widget and defers the deletion,
 * then returns focus where it was remembered and signals the change. Guards live in a separate
 * list and are matched to the top page by ancestry. The message bar is independent of the routes
 * and consists of a text and a callback.
 */
#include "fakes/fake_window_shell.h"

#include <QApplication>
#include <QTest>

FakeWindowShell::FakeWindowShell(QSize size) : m_window(std::make_unique<QWidget>())
{
    m_window->resize(size);
}

FakeWindowShell::~FakeWindowShell() = default;

void FakeWindowShell::showActive()
{
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    (void)QTest::qWaitForWindowActive(m_window.get());
}

void FakeWindowShell::pushPage(QWidget *page)
{
    // Reparenting hides a widget, so the page has to be shown again after it.
    page->setParent(m_window.get());
    page->setGeometry(m_window->rect());
    page->show();
    page->raise();
    m_routes.push_back(Route{page, false, {}, {}, {}});
    emit topRouteChanged();
}

QWidget *FakeWindowShell::topRoute() const
{
    return m_routes.empty() ? nullptr : m_routes.back().widget.data();
}

bool FakeWindowShell::canPop() const
{
    return m_routes.size() > 1;
}

const PopGuard *FakeWindowShell::guardOfTopPage() const
{
    QWidget *top = topRoute();
    // The first matching entry in order of registration wins. The owner may be the page or a
    // widget inside it; owners already destroyed read as null and are passed over.
    for (const GuardEntry &entry : m_guards) {
        if (entry.owner && top && (entry.owner == top || top->isAncestorOf(entry.owner)))
            return &entry.guard;
    }
    return nullptr;
}

void FakeWindowShell::maybePop()
{
    if (!canPop())
        return;
    const Route &top = m_routes.back();
    if (top.isDialog) {
        // A dialog is only asked to close; it stays on the stack until closeModal is called for
        // it.
        if (top.dialogOptions.onDismissRequest)
            top.dialogOptions.onDismissRequest();
        return;
    }
    if (const PopGuard *guard = guardOfTopPage(); guard && guard->mayPopNow && !guard->mayPopNow()) {
        // Copied because the callback may register another guard, and growing the vector would
        // invalidate the pointer.
        const PopGuard copy = *guard;
        if (copy.onPopRefused)
            copy.onPopRefused();
        return;
    }
    popTop();
}

void FakeWindowShell::popRouteOf(QWidget *view)
{
    // Acts only when the view lies in the top route, and consults no guard.
    if (!m_routes.empty() && routeOf(view) == &m_routes.back())
        popTop();
}

void FakeWindowShell::popTop()
{
    Route route = m_routes.back();
    m_routes.pop_back();
    if (route.widget) {
        route.widget->hide();
        // Deferred because the pop may have been triggered from an event handler of this very
        // widget.
        route.widget->deleteLater();
    }
    if (route.focusBefore)
        route.focusBefore->setFocus(Qt::OtherFocusReason);
    emit topRouteChanged();
}

const FakeWindowShell::Route *FakeWindowShell::routeOf(const QWidget *view) const
{
    for (const Route &route : m_routes) {
        if (route.widget && view && (route.widget == view || route.widget->isAncestorOf(view)))
            return &route;
    }
    return nullptr;
}

bool FakeWindowShell::isRouteCurrent(const QWidget *view) const
{
    const Route *route = routeOf(view);
    // A view outside every route counts as current. A found route implies a non-empty stack, so
    // back() is valid.
    return !route || route == &m_routes.back();
}

void FakeWindowShell::setPopGuard(QWidget *page, PopGuard guard)
{
    m_guards.push_back(GuardEntry{page, std::move(guard)});
}

void FakeWindowShell::openModal(QWidget *panel, Options options)
{
    auto *barrier = new QWidget(m_window.get());
    barrier->setObjectName(QStringLiteral("modalBarrier"));
    barrier->setGeometry(m_window->rect());
    panel->setParent(barrier);
    if (options.fullWindow) {
        panel->setGeometry(barrier->rect());
    } else {
        if (!panel->testAttribute(Qt::WA_Resized))
            panel->adjustSize();
        // In a 1000x700 window a 400x300 panel lands at (300, 200); one 1200 wide is cut to 1000.
        QRect area(QPoint(), panel->size().boundedTo(barrier->size()));
        area.moveCenter(barrier->rect().center());
        panel->setGeometry(area);
    }
    // Focus is recorded before the panel takes it, so that closing can give it back.
    Route route{barrier, true, std::move(options), panel, QApplication::focusWidget()};
    m_routes.push_back(route);
    barrier->show();
    barrier->raise();
    if (panel->focusPolicy() != Qt::NoFocus) {
        panel->setFocus(Qt::OtherFocusReason);
    } else {
        // A panel that takes no focus itself hands it to its first enabled, visible child
        // reachable by Tab.
        for (QWidget *child : panel->findChildren<QWidget *>()) {
            if ((child->focusPolicy() & Qt::TabFocus) && child->isEnabled() && child->isVisibleTo(panel)) {
                child->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
    emit topRouteChanged();
}

void FakeWindowShell::closeModal(QWidget *panel)
{
    for (auto it = m_routes.begin(); it != m_routes.end(); ++it) {
        if (it->isDialog && it->panel == panel) {
            Route route = *it;
            // The dialog may sit anywhere in the stack, not just on top. Erasing invalidates the
            // iterator, hence the copy before it and the return after.
            m_routes.erase(it);
            if (route.widget) {
                route.widget->hide();
                route.widget->deleteLater();
            }
            if (route.focusBefore)
                route.focusBefore->setFocus(Qt::OtherFocusReason);
            emit topRouteChanged();
            return;
        }
    }
}

void FakeWindowShell::clickBarrier()
{
    if (!m_routes.empty() && m_routes.back().isDialog && m_routes.back().dialogOptions.onDismissRequest) {
        // Copied because the handler may close the dialog, destroying the route that stores it.
        const auto dismiss = m_routes.back().dialogOptions.onDismissRequest;
        dismiss();
    }
}

void FakeWindowShell::showMessage(const QString &message, std::function<void()> onClosed)
{
    // The old message's callback must run before its slot is overwritten.
    hideCurrent();
    m_message = message;
    m_messageClosed = std::move(onClosed);
}

void FakeWindowShell::hideCurrent()
{
    if (m_message.isNull())
        return;
    m_message = QString();
    // Emptied before the call, so the callback runs once and may itself show a new message.
    if (auto closed = std::exchange(m_messageClosed, nullptr))
        closed();
}
