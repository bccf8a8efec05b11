/*
 * Decides which addresses may be asked for link metadata. The production pair is built from fixed
 * hosts, while a configured pair goes through one rule, and an address that fails it becomes an
 * empty URL instead of an error.
 */
#include "metadata/o_embed_endpoints.h"

#include "chart/links/known_hosts.h"

#include <QHostAddress>

namespace {

constexpr QLatin1String kYoutubeOEmbedHost{"www.youtube.com"};

QUrl allowedOrEmpty(QUrl url, QLatin1String host, Env env)
{
    return isAllowedOEmbedEndpoint(url, host, env) ? url : QUrl();
}

} // namespace

bool isAllowedOEmbedEndpoint(const QUrl &url, QLatin1String serviceHost, Env env)
{
    // User info or a query is refused up front, because the request's own query later replaces
    // whatever the endpoint carries.
    if (!url.isValid() || !url.userInfo().isEmpty() || url.hasQuery())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return url.host() == serviceHost;
    return url.scheme() == QLatin1String("http") && env == Env::dev && QHostAddress(url.host()) == QHostAddress(QHostAddress::LocalHost);
}

OEmbedEndpoints OEmbedEndpoints::production()
{
    return {QUrl(QStringLiteral("https://") + knownHosts::spotifyWebPlayer + QStringLiteral("/oembed")),
            QUrl(QStringLiteral("https://") + kYoutubeOEmbedHost + QStringLiteral("/oembed"))};
}

OEmbedEndpoints OEmbedEndpoints::checked(QUrl spotify, QUrl youtube, Env env)
{
    return {allowedOrEmpty(std::move(spotify), knownHosts::spotifyWebPlayer, env), allowedOrEmpty(std::move(youtube), kYoutubeOEmbedHost, env)};
}
