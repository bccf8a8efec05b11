#pragma once

#include <QString>

// The transient message bar of the current page.
class MessageBarHost {
public:
    virtual ~MessageBarHost() = default;
    // One sentence, no action; replaces the bar that is showing.
    virtual void showMessage(const QString &message) = 0;
    // Removes the bar that is showing, if any.
    virtual void hideCurrent() = 0;
};

// The one-sentence bar of a rejected input.
inline void showValidationMessage(MessageBarHost &host, const QString &message)
{
    host.showMessage(message);
}
