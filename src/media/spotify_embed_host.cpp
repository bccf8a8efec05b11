/*
 * Puts Spotify's page, addresses and cookie names on top of a general web view host, which does
 * the actual work.
 */
#include "media/spotify_embed_host.h"

#include "media/webview_addresses.h"

#include <QFile>

SpotifyEmbedHost::SpotifyEmbedHost(std::unique_ptr<DockedWebviewHost> webview) : m_webview(std::move(webview)) {}

QString SpotifyEmbedHost::playerPageText()
{
    QFile page(QStringLiteral(":/reference/spotify_player_page.html"));
    // An unreadable resource gives an empty text, which servePlayerPage() hands on to the host
    // like any other page.
    if (!page.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(page.readAll());
}

Task<QString> SpotifyEmbedHost::servePlayerPage()
{
    return m_webview->servePlayerPage(playerPageText());
}

Task<> SpotifyEmbedHost::openLogin()
{
    return m_webview->loadUrl(spotifyLoginUrl());
}

Task<int> SpotifyEmbedHost::makeSessionCookiesDurable()
{
    return m_webview->makeSessionCookiesDurable({QStringLiteral("sp_dc"), QStringLiteral("sp_key")}, kSessionLifetime);
}
