/*
 * Keeps pages and dialogs in one ordered list, m_routes, whose last entry is the top. Pages live
 * in the stacked widget and dialogs in modal layers over the host, so push and removeAt have to
 * keep those widgets in step with the list. pop and remove both end in removeAt, and topChanged is
 * emitted after the list has changed.
 */
#include "ui/shell/page_stack.h"

#include "ui/shell/modal_layer.h"

#include <QEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

PageStack::PageStack(QWidget *host) : QObject(host), m_host(host), m_pages(new QStackedWidget(host))
{
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    host->installEventFilter(this);
}

void PageStack::push(Route route)
{
    Entry entry{route, nullptr};
    if (route.kind == RouteKind::page) {
        m_pages->addWidget(route.widget);
        m_pages->setCurrentWidget(route.widget);
        entry.shown = route.widget;
        // Dialogs stay above every page.
        for (const Entry &other : m_routes) {
            if (other.route.kind == RouteKind::dialog && other.shown)
                other.shown->raise();
        }
    } else {
        auto *layer = new ModalLayer(route.widget, route.layout, m_host);
        layer->show();
        layer->raise();
        entry.shown = layer;
        route.widget->setFocus(Qt::OtherFocusReason);
    }
    m_routes.push_back(std::move(entry));
    emit topChanged();
}

bool PageStack::pop()
{
    // A lone page is the home page and stays; a lone dialog may still go.
    if (m_routes.empty() || (m_routes.size() == 1 && m_routes.back().route.kind == RouteKind::page))
        return false;
    const Route &top = m_routes.back().route;
    if (top.mayPop && !top.mayPop())
        return false;
    removeAt(m_routes.size() - 1);
    return true;
}

void PageStack::remove(QWidget *widget)
{
    // Searches from the top and removes the match at whatever depth, without asking mayPop; an
    // unknown widget changes nothing.
    for (std::size_t i = m_routes.size(); i-- > 0;) {
        if (m_routes[i].route.widget == widget) {
            removeAt(i);
            return;
        }
    }
}

void PageStack::removeAt(std::size_t index)
{
    Entry entry = std::move(m_routes[index]);
    m_routes.erase(m_routes.begin() + static_cast<std::ptrdiff_t>(index));
    // removeWidget takes the page out of the stacked widget without deleting it. deleteLater does
    // that below, and waits for the event loop so that a widget can close itself from its own
    // handler.
    if (entry.route.kind == RouteKind::page && entry.route.widget != nullptr)
        m_pages->removeWidget(entry.route.widget);
    if (entry.shown)
        entry.shown->deleteLater();
    // The topmost remaining page must show even under a dialog: with pages A and B and dialog D,
    // removing B brings A forward while D stays on top.
    for (auto it = m_routes.rbegin(); it != m_routes.rend(); ++it) {
        if (it->route.kind == RouteKind::page) {
            m_pages->setCurrentWidget(it->route.widget);
            break;
        }
    }
    emit topChanged();
}

const Route *PageStack::top() const
{
    return m_routes.empty() ? nullptr : &m_routes.back().route;
}

bool PageStack::isCurrent(const QWidget *widget) const
{
    return !m_routes.empty() && m_routes.back().route.widget == widget;
}

void PageStack::layoutDialogs()
{
    for (const Entry &entry : m_routes) {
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
