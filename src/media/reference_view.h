#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// The view a reference action was started from: its messages appear there, and an action goes on
// after a wait only while it is still shown.
struct ReferenceView {
    std::function<bool()> isShown;
    // A plain transient message bar.
    std::function<void(const QString &message)> showMessage;
    // Opens an address outside the application; when that fails, shows the failure message while
    // the view is still shown.
    std::function<void(const QUrl &address, const QString &failureMessage)> openExternal;
};
