#pragma once

#include "common/async/life_guard.h"
#include "common/async/task.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class MessageBarHost;

// The Rodo Dad page a flow runs for, held weakly together with the life of the flows object that
// started it: a flow checks it after every wait and ends quietly once either has gone.
class FlowPage {
public:
    FlowPage(QWidget *page, LifeToken alive) : m_page(page), m_alive(std::move(alive)) {}

    explicit operator bool() const { return !m_page.isNull() && m_alive; }
    QWidget *widget() const { return m_page; }

private:
    QPointer<QWidget> m_page;
    LifeToken m_alive;
};

// Lets a flow run to its end without an awaiting caller. An error it lets out is logged in one
// line and, while the page lives, replaces the message bar with the failure text the action
// runner gives for the flow's prefix.
void runGuarded(Task<> flow, FlowPage page, MessageBarHost &messages, QString prefix);

// Awaits a task for its completion only, dropping its value.
template<typename T>
Task<> completionOf(Task<T> task)
{
    co_await task;
}
