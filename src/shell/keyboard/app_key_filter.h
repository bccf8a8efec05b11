#pragma once

#include "common/observable/subscription.h"

#include <QObject>
#include <functional>
#include <list>

class QKeyEvent;
class QWindow;

// The app-wide key event filter: hardware-key handlers see every key press and release of the
// application's window before the focus chain does; a popup's or another window's keys are its own. Handlers run in the order they were added; the first that returns true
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
    // A handler that runs after every handler of addHandler, whenever those were added: the
    // keyboard dispatcher's place, behind the hardware-key handlers.
    [[nodiscard]] Subscription addLastHandler(KeyHandler handler);

    // Runs the handler chain on one key event; true when a handler consumed it.
    bool dispatch(const QKeyEvent &event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        quint64 id;
        KeyHandler handler;
    };
    static bool keysBelongToAnotherWindow(const QWindow &window);
    Subscription add(std::list<Entry> &list, KeyHandler handler);
    bool runChain(const std::list<Entry> &list, const QKeyEvent &event);

    std::list<Entry> m_handlers;
    std::list<Entry> m_lastHandlers;
    quint64 m_nextId = 0;
};
