#pragma once

#include <QString>
#include <functional>

// The one button of a message bar that offers an action ("Undo (Ctrl+Z)").
struct MessageBarAction {
    QString label;
    std::function<void()> onPressed;
};

// The transient message bar of the current page.
class MessageBarHost {
public:
    virtual ~MessageBarHost() = default;
    // One sentence, no action; replaces the bar that is showing.
    virtual void showMessage(const QString &message) = 0;
    // One sentence with one action, replacing the bar that is showing. It never times out: it stays
    // until it is hidden or replaced, or the user dismisses it. `onClosed` runs once when it goes,
    // for whichever reason.
    virtual void showWithAction(const QString &message, MessageBarAction action, std::function<void()> onClosed) = 0;
    // Removes the bar that is showing, if any.
    virtual void hideCurrent() = 0;
};

// The one-sentence bar of a rejected input.
inline void showValidationMessage(MessageBarHost &host, const QString &message)
{
    host.showMessage(message);
}
