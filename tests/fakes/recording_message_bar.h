#pragma once

#include "shell/keyboard/message_bar_host.h"

#include <QStringList>
#include <utility>

// A message bar that keeps every message it was asked to show.
class RecordingMessageBar final : public MessageBarHost {
public:
    void showMessage(const QString &message) override { shown << message; }
    void showWithAction(const QString &message, MessageBarAction action, std::function<void()> onClosed) override
    {
        shown << message;
        actions << action.label;
        lastAction = std::move(action.onPressed);
        if (auto closed = std::exchange(m_onClosed, std::move(onClosed)))
            closed();
    }
    void hideCurrent() override
    {
        ++hidden;
        if (auto closed = std::exchange(m_onClosed, nullptr))
            closed();
    }

    QStringList shown;
    QStringList actions; // the labels of the bars with an action
    std::function<void()> lastAction; // what the last bar's action does
    int hidden = 0;

private:
    std::function<void()> m_onClosed;
};
