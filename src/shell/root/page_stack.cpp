/*
 * Keeps pages and dialogs in one vector, m_routes, whose back is the route on top. push and
 * openModal both go through pushEntry, which shows the widget and moves the focus into it; pop,
 * remove, closeModal and popRouteOf end in removeAt, which takes the widget away and hands the
 * focus back. Pages sit in a QStackedWidget, while a dialog gets a ModalLayer laid over the host.
 * maybePop is the asking way out: it lets a dialog's dismiss handler or a refusing guard answer
 * before pop.
 */
#include "shell/root/page_stack.h"

#include "shell/root/modal_layer.h"

#include <QApplication>
#include <QEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Focus goes to the panel itself when it takes focus, so that its keys reach it whatever it
// shows; else a widget of the panel that took the focus as it was shown (a list that focuses
// itself) keeps it; else the panel's first focusable child.
void focusInside(QWidget *panel)
{
    if (panel->focusPolicy() != Qt::NoFocus) {
        panel->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (const QWidget *focus = QApplication::focusWidget(); focus != nullptr && panel->isAncestorOf(focus))
        return;
    for (QWidget *child : panel->findChildren<QWidget *>()) {
        // TabFocus is tested as a bit, so StrongFocus children qualify and click-only ones do not.
        // isVisibleTo is asked instead of isVisible, which would be false while an ancestor of the
        // panel is still hidden.
        if ((child->focusPolicy() & Qt::TabFocus) && child->isEnabled() && child->isVisibleTo(panel)) {
            child->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    panel->setFocus(Qt::OtherFocusReason);
}

} // namespace

PageStack::PageStack(QWidget *host) : RouteStack(host), m_host(host), m_pages(new QStackedWidget(host))
{
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    // What joins the pages below (the transport) sits right under them.
    layout->setSpacing(0);
    layout->addWidget(m_pages);
    host->installEventFilter(this);
}

PageStack::~PageStack()
{
    // A page may stand on what a page below it holds (the Rodo Dad on the home page's sync
    // engines), so it must not see that go first; no route changes are told any more.
    while (!m_routes.empty()) {
        // The entry leaves the vector before its widget is deleted, so code run by the deletion no
        // longer finds it among the routes.
        const QPointer<QWidget> shown = m_routes.back().shown;
        m_routes.pop_back();
        delete shown.data();
    }
}

QWidget *PageStack::pagesArea() const
{
    return m_pages;
}

void PageStack::push(Route route)
{
    pushEntry(Entry{std::move(route), nullptr, {}, QApplication::focusWidget()});
}

void PageStack::pushEntry(Entry entry)
{
    QWidget *widget = entry.route.widget;
    if (entry.route.kind == RouteKind::page) {
        m_pages->addWidget(widget);
        m_pages->setCurrentWidget(widget);
        entry.shown = widget;
        // Dialogs stay above every page.
        for (const Entry &other : m_routes) {
            if (other.route.kind == RouteKind::dialog && other.shown)
                other.shown->raise();
        }
    } else {
        auto *layer = new ModalLayer(widget, entry.route.layout, m_host);
        // The route is looked up again at click time, since it may have moved or gone since the
        // layer was made. The handler is copied before the call: dismissing may remove the entry,
        // which would destroy the function while it runs.
        layer->setOnBarrierClick([this, widget] {
            const std::ptrdiff_t index = indexOf(widget);
            if (index >= 0 && m_routes[static_cast<std::size_t>(index)].onDismissRequest) {
                const auto dismiss = m_routes[static_cast<std::size_t>(index)].onDismissRequest;
                dismiss();
            }
        });
        layer->show();
        layer->raise();
        entry.shown = layer;
    }
    // The route is on the stack before the focus moves and the signal goes out, so whoever reacts
    // to either sees the new top.
    m_routes.push_back(std::move(entry));
    focusInside(widget);
    emit topRouteChanged();
}

bool PageStack::pop()
{
    if (!canPop())
        return false;
    const Route &top = m_routes.back().route;
    if (top.mayPop && !top.mayPop())
        return false;
    removeAt(m_routes.size() - 1);
    return true;
}

void PageStack::remove(QWidget *widget)
{
    for (std::size_t i = m_routes.size(); i-- > 0;) {
        if (m_routes[i].route.widget == widget) {
            removeAt(i);
            return;
        }
    }
}

void PageStack::removeAt(std::size_t index)
{
    // The entry is moved out and erased first, so that handlers set off by the hiding or the focus
    // change see the stack without it.
    Entry entry = std::move(m_routes[index]);
    m_routes.erase(m_routes.begin() + static_cast<std::ptrdiff_t>(index));
    if (entry.route.kind == RouteKind::page && entry.route.widget != nullptr)
        m_pages->removeWidget(entry.route.widget);
    if (entry.shown) {
        entry.shown->hide();
        // Deferred, because the removal may be running inside one of the widget's own handlers;
        // hide takes it off the screen meanwhile.
        entry.shown->deleteLater();
    }
    if (QWidget *page = topPage())
        m_pages->setCurrentWidget(page);
    // Null when nothing had the focus at the push or that widget has since been deleted; the new
    // top route then picks its own focus.
    if (entry.focusBefore)
        entry.focusBefore->setFocus(Qt::OtherFocusReason);
    else if (!m_routes.empty() && m_routes.back().route.widget)
        focusInside(m_routes.back().route.widget);
    emit topRouteChanged();
}

const Route *PageStack::top() const
{
    return m_routes.empty() ? nullptr : &m_routes.back().route;
}

bool PageStack::isCurrent(const QWidget *widget) const
{
    return !m_routes.empty() && m_routes.back().route.widget == widget;
}

bool PageStack::isCoveredByPage(const QWidget *view) const
{
    QWidget *page = topPage();
    return isInRoute(view) && page != nullptr && page != view && !page->isAncestorOf(view);
}

QWidget *PageStack::topPage() const
{
    for (auto it = m_routes.rbegin(); it != m_routes.rend(); ++it) {
        if (it->route.kind == RouteKind::page)
            return it->route.widget;
    }
    return nullptr;
}

bool PageStack::canPop() const
{
    return m_routes.size() > 1 || (m_routes.size() == 1 && m_routes.back().route.kind == RouteKind::dialog);
}

bool PageStack::canPopRouteOf(const QWidget *view) const
{
    const std::ptrdiff_t index = indexOf(view);
    if (index < 0)
        return !m_routes.empty();
    // A page at index 0 is the home page and stays: with the routes home and editor, a view in
    // home gives false and one in the editor gives true.
    return index > 0 || m_routes.front().route.kind == RouteKind::dialog;
}

std::optional<PopGuard> PageStack::refusingGuard() const
{
    QWidget *top = m_routes.back().shown;
    for (const GuardEntry &entry : m_guards) {
        // Guards whose owner is gone, or lies outside the top route, have no say. The top is read
        // with back(), so callers need a non-empty stack, which maybePop has from canPop.
        if (entry.owner && top && (entry.owner == top || top->isAncestorOf(entry.owner)) && entry.guard.mayPopNow
            && !entry.guard.mayPopNow())
            return entry.guard;
    }
    return std::nullopt;
}

void PageStack::maybePop()
{
    if (!canPop())
        return;
    const Entry &top = m_routes.back();
    if (top.route.kind == RouteKind::dialog && top.onDismissRequest) {
        const auto dismiss = top.onDismissRequest;
        dismiss();
        return;
    }
    if (const std::optional<PopGuard> guard = refusingGuard()) {
        if (guard->onPopRefused)
            guard->onPopRefused();
        return;
    }
    pop();
}

std::ptrdiff_t PageStack::indexOf(const QWidget *view) const
{
    if (view == nullptr)
        return -1;
    for (std::size_t i = m_routes.size(); i-- > 0;) {
        const QWidget *shown = m_routes[i].shown;
        if (shown && (shown == view || shown->isAncestorOf(view)))
            return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

void PageStack::popRouteOf(QWidget *view)
{
    const std::ptrdiff_t index = indexOf(view);
    // Only the top route goes: with three routes a view at index 2 matches 2 + 1 == 3, while one
    // at index 1 leaves the stack alone. Neither mayPop nor the guards are asked.
    if (index >= 0 && static_cast<std::size_t>(index) + 1 == m_routes.size())
        removeAt(static_cast<std::size_t>(index));
}

bool PageStack::isRouteCurrent(const QWidget *view) const
{
    const std::ptrdiff_t index = indexOf(view);
    return index < 0 || static_cast<std::size_t>(index) + 1 == m_routes.size();
}

bool PageStack::isInRoute(const QWidget *view) const
{
    return indexOf(view) >= 0;
}

void PageStack::setPopGuard(QWidget *page, PopGuard guard)
{
    std::erase_if(m_guards, [](const GuardEntry &entry) { return entry.owner.isNull(); });
    m_guards.push_back(GuardEntry{page, std::move(guard)});
}

void PageStack::openModal(QWidget *panel, Options options)
{
    Route route{panel->objectName(), RouteKind::dialog, panel,
                options.fullWindow ? DialogLayout::fullWindow : DialogLayout::centredPanel, {}};
    pushEntry(Entry{std::move(route), nullptr, std::move(options.onDismissRequest), QApplication::focusWidget()});
}

void PageStack::closeModal(QWidget *panel)
{
    remove(panel);
}

QSize PageStack::windowSize() const
{
    return m_host->size();
}

void PageStack::layoutDialogs()
{
    for (const Entry &entry : m_routes) {
        // The cast gives null for pages and for layers already deleted, so only living dialogs are
        // refitted.
        if (auto *layer = qobject_cast<ModalLayer *>(entry.shown.data()))
            layer->fitToHost();
    }
}

bool PageStack::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize)
        layoutDialogs();
    return QObject::eventFilter(watched, event);
}
