#pragma once

#include "media/docked_webview_host.h"

#include <memory>

// The Spotify embed's web view: the host's operations, plus the Spotify player page served on the
// loopback interface, Spotify's sign-in page, and the sign-in's session cookies made to last a year.
class SpotifyEmbedHost {
public:
    static constexpr std::chrono::seconds kSessionLifetime{365LL * 24 * 60 * 60};

    explicit SpotifyEmbedHost(std::unique_ptr<DockedWebviewHost> webview);

    Task<> initialize() { return m_webview->initialize(); }
    QWidget *buildSurface() { return m_webview->buildSurface(); }
    Broadcast<QString> &messages() { return m_webview->messages(); }
    Broadcast<QString> &urlChanges() { return m_webview->urlChanges(); }
    Task<> loadUrl(QString url) { return m_webview->loadUrl(std::move(url)); }
    Task<> runScript(QString script) { return m_webview->runScript(std::move(script)); }
    Task<> dispose() { return m_webview->dispose(); }

    // The player page's address.
    Task<QString> servePlayerPage();
    Task<> openLogin();
    // How many of "sp_dc" and "sp_key" were made to last.
    Task<int> makeSessionCookiesDurable();

    // The page that plays the track of its "uri" query value and posts the embed's state.
    static QString playerPageText();

private:
    std::unique_ptr<DockedWebviewHost> m_webview;
};
