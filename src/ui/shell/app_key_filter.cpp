#include "ui/shell/app_key_filter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

AppKeyFilter::AppKeyFilter(QObject *parent) : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

AppKeyFilter::~AppKeyFilter()
{
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(this);
}

Subscription AppKeyFilter::addHandler(KeyHandler handler)
{
    const quint64 id = m_nextId++;
    m_handlers.push_back({id, std::move(handler)});
    return Subscription([this, id] { m_handlers.remove_if([id](const Entry &entry) { return entry.id == id; }); });
}

bool AppKeyFilter::dispatch(const QKeyEvent &event)
{
    // A handler may remove itself or others while it runs: walk a snapshot of the ids.
    std::vector<quint64> ids;
    for (const Entry &entry : m_handlers)
        ids.push_back(entry.id);
    for (quint64 id : ids) {
        const auto found = std::find_if(m_handlers.begin(), m_handlers.end(), [id](const Entry &e) { return e.id == id; });
        if (found == m_handlers.end())
            continue;
        const KeyHandler handler = found->handler;
        if (handler(event))
            return true;
    }
    return false;
}

bool AppKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    // Every key arrives at its window first, then travels to the focus widget and its parents;
    // looking only at the window's delivery sees each key exactly once.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && watched->isWindowType())
        return dispatch(*static_cast<QKeyEvent *>(event));
    return QObject::eventFilter(watched, event);
}
