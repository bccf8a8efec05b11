#pragma once

#include "common/observable/subscription.h"

#include <QObject>
#include <functional>
#include <list>

class QKeyEvent;

// The app-wide key event filter: hardware-key handlers see every key press and release before
// the focus chain does. Handlers run in the order they were added; the first that returns true
// consumes the key, which then reaches no later handler and no widget. The keyboard dispatcher
// and the tab shell's keys install themselves here; the returned Subscription removes a handler.
class AppKeyFilter : public QObject {
    Q_OBJECT
public:
    using KeyHandler = std::function<bool(const QKeyEvent &event)>;

    // Installs itself on the application object; removed again when destroyed.
    explicit AppKeyFilter(QObject *parent = nullptr);
    ~AppKeyFilter() override;

    [[nodiscard]] Subscription addHandler(KeyHandler handler);

    // Runs the handler chain on one key event; true when a handler consumed it.
    bool dispatch(const QKeyEvent &event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        quint64 id;
        KeyHandler handler;
    };
    std::list<Entry> m_handlers;
    quint64 m_nextId = 0;
};
