/*
 * Gathers what the Spotify view needs, namely the bundled player page, the sign-in address and the
 * names of the cookies to keep, and passes each to the docked web view it owns.
 */
#include "reference/players/spotify_embed_host.h"

#include <QFile>

SpotifyEmbedHost::SpotifyEmbedHost(std::unique_ptr<DockedWebviewHost> webview) : m_webview(std::move(webview)) {}

QByteArray SpotifyEmbedHost::playerPage()
{
    QFile page(QStringLiteral(":/reference/spotify_player.html"));
    // A resource that cannot be opened gives an empty page, not an error.
    return page.open(QIODevice::ReadOnly) ? page.readAll() : QByteArray();
}

QUrl SpotifyEmbedHost::loginAddress()
{
    QUrl address(QStringLiteral("https://accounts.spotify.com/login"));
    // The target is percent-encoded so that its own ':' and '/' stay inside the value of continue:
    // it becomes https%3A%2F%2Fopen.spotify.com%2F.
    address.setQuery(QStringLiteral("continue=") + QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("https://open.spotify.com/"))),
                     QUrl::StrictMode);
    return address;
}

Task<QUrl> SpotifyEmbedHost::servePlayerPage()
{
    Task<QUrl> serving = m_webview->servePlayerPage(playerPage());
    co_return co_await serving;
}

Task<> SpotifyEmbedHost::openLogin()
{
    Task<> loading = m_webview->loadUrl(loginAddress());
    co_await loading;
}

Task<int> SpotifyEmbedHost::makeSessionCookiesDurable()
{
    Task<int> promoting = m_webview->makeSessionCookiesDurable(QStringList{QStringLiteral("sp_dc"), QStringLiteral("sp_key")}, kSessionLifetime);
    co_return co_await promoting;
}
