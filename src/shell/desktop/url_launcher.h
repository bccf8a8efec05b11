#pragma once

#include <QUrl>

// Opens a link in the external application that handles it (the browser for web links), never
// inside the application; tests replace it.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    // Answers whether the link was handed over; may throw when the system fails.
    virtual bool openUrl(const QUrl &url) = 0;
};

// The desktop's launcher (QDesktopServices).
class DesktopUrlLauncher final : public UrlLauncher {
public:
    bool openUrl(const QUrl &url) override;
};
