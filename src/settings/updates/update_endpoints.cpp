/*
 * Builds the two update addresses from their configured bases and replaces one the environment
 * does not allow with an empty QUrl.
 */
#include "settings/updates/update_endpoints.h"

#include "config/build_config.h"

#include <QHostAddress>

namespace {

QUrl endpoint(const QString &base, const QString &path, Env env)
{
    QUrl url(base.trimmed(), QUrl::StrictMode);
    url.setPath(url.path().chopped(url.path().endsWith(QLatin1Char('/')) ? 1 : 0) + path);
    return isAllowedUpdateEndpoint(url, env) ? url : QUrl();
}

} // namespace

bool isAllowedUpdateEndpoint(const QUrl &url, Env env)
{
    // An address that carries a user name or password is refused even over https.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    // A host name that is no IP address makes a null QHostAddress, which is not loopback.
    const bool loopback = url.host() == QLatin1String("localhost") || QHostAddress(url.host()).isLoopback();
    return url.scheme() == QLatin1String("http") && loopback && env == Env::dev;
}

UpdateEndpoints UpdateEndpoints::from(const QString &downloadHost, const QString &webSite, Env env)
{
    return {endpoint(downloadHost, QStringLiteral("/latest.json"), env), endpoint(webSite, QStringLiteral("/download/"), env)};
}

UpdateEndpoints UpdateEndpoints::compiled()
{
    return from(QStringLiteral(STAGEQUIRE_DOWNLOAD_HOST), QStringLiteral(STAGEQUIRE_WEB_SITE), compiledEnv());
}
