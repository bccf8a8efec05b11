#pragma once

#include "reference/players/docked_webview_host.h"

#include <memory>

// Spotify's embed in a docked web view: the player page, Spotify's sign-in inside the view, and
// its sign-in cookies kept for a year.
class SpotifyEmbedHost {
public:
    static constexpr std::chrono::seconds kSessionLifetime{365LL * 24 * 60 * 60};

    explicit SpotifyEmbedHost(std::unique_ptr<DockedWebviewHost> webview);

    DockedWebviewHost &webview() { return *m_webview; }

    // The player page (a resource) served by the view; its address.
    Task<QUrl> servePlayerPage();
    // Spotify's account sign-in, continuing to its web player.
    Task<> openLogin();
    // Makes "sp_dc" and "sp_key" outlast the view; how many were.
    Task<int> makeSessionCookiesDurable();

    // The player page's text.
    static QByteArray playerPage();
    static QUrl loginAddress();

private:
    std::unique_ptr<DockedWebviewHost> m_webview;
};
