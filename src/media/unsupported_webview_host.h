#pragma once

#include "media/docked_webview_host.h"

// This platform's host: there is no embedded web view, so every operation fails with "no embedded
// web view on this platform", no embedded player ever starts and its links open outside.
class UnsupportedWebviewHost final : public DockedWebviewHost {
public:
    static constexpr const char *kFailure = "no embedded web view on this platform";

    Task<> initialize() override;
    QWidget *buildSurface() override { return nullptr; }
    Broadcast<QString> &messages() override { return m_messages; }
    Broadcast<QString> &urlChanges() override { return m_urlChanges; }
    Task<QString> servePlayerPage(QString pageText) override;
    Task<> loadUrl(QString url) override;
    Task<> runScript(QString script) override;
    Task<int> makeSessionCookiesDurable(QStringList names, std::chrono::seconds lifetime) override;
    Task<> dispose() override;

private:
    Broadcast<QString> m_messages;
    Broadcast<QString> m_urlChanges;
};
