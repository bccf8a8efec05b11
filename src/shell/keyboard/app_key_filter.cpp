#include "shell/keyboard/app_key_filter.h"

#include <QApplication>
#include <QCoreApplication>
#include <algorithm>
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
    return add(m_handlers, std::move(handler));
}

Subscription AppKeyFilter::addLastHandler(KeyHandler handler)
{
    return add(m_lastHandlers, std::move(handler));
}

Subscription AppKeyFilter::add(std::list<Entry> &list, KeyHandler handler)
{
    const quint64 id = m_nextId++;
    list.push_back({id, std::move(handler)});
    return Subscription([&list, id] { list.remove_if([id](const Entry &entry) { return entry.id == id; }); });
}

bool AppKeyFilter::dispatch(const QKeyEvent &event)
{
    return runChain(m_handlers, event) || runChain(m_lastHandlers, event);
}

bool AppKeyFilter::runChain(const std::list<Entry> &list, const QKeyEvent &event)
{
    // A handler may remove itself or others while it runs: walk a snapshot of the ids.
    std::vector<quint64> ids;
    for (const Entry &entry : list)
        ids.push_back(entry.id);
    for (quint64 id : ids) {
        const auto found = std::find_if(list.begin(), list.end(), [id](const Entry &e) { return e.id == id; });
        if (found == list.end())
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
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && watched->isWindowType()
        && !keysBelongToAnotherWindow(*static_cast<QWindow *>(watched)))
        return dispatch(*static_cast<QKeyEvent *>(event));
    return QObject::eventFilter(watched, event);
}

bool AppKeyFilter::keysBelongToAnotherWindow(const QWindow &window)
{
    // A popup menu, and a dialog of the desktop's (print, files) in a window of its own, take their
    // keys themselves, also where the platform hands the keys to the window under them.
    if (QApplication::activePopupWidget() != nullptr)
        return true;
    const QWindow *modal = QGuiApplication::modalWindow();
    return (modal != nullptr && modal != &window) || window.type() != Qt::Window;
}
