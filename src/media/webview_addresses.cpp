/*
 * Classifies the addresses a web view reports and builds the sign-in address, working on text and
 * QUrl without any state.
 */
#include "media/webview_addresses.h"

#include "chart/links/known_hosts.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

constexpr QLatin1String kSpotifyAccountsHost{"accounts.spotify.com"};

} // namespace

bool isNonNavigationUrl(const QString &address)
{
    return address.isEmpty() || address.startsWith(QLatin1String("about:")) || address.startsWith(QLatin1String("data:"));
}

bool isSpotifyWebPlayerLanding(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    // The whole host must match, so another subdomain is no landing.
    return url.isValid() && url.host().toLower() == knownHosts::spotifyWebPlayer;
}

QString spotifyLoginUrl()
{
    QUrl login;
    login.setScheme(QStringLiteral("https"));
    login.setHost(kSpotifyAccountsHost);
    login.setPath(QStringLiteral("/login"));
    const QString home = QStringLiteral("https://") + knownHosts::spotifyWebPlayer + QLatin1Char('/');
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("continue"), QString::fromLatin1(QUrl::toPercentEncoding(home)));
    login.setQuery(query);
    return login.toString(QUrl::FullyEncoded);
}
