/*
 * Checks each link against a short list of schemes and shapes before the launcher sees it. A
 * refused link, a launcher that answers false and one that throws a standard exception all end
 * alike: a false answer and, if wanted, the failure message.
 */
#include "shell/desktop/external_links.h"

#include "common/errors.h"
#include "common/log.h"
#include "shell/desktop/url_launcher.h"
#include "shell/keyboard/message_bar_host.h"

#include <QRegularExpression>
#include <exception>

namespace {

// "spotify:track:" and a 22-character track id, nothing more: the one deep link built from a parsed id.
bool isSpotifyTrackUri(const QUrl &url)
{
    // Matched on the fully encoded text and anchored at both ends, so a 21-character id, an added
    // query or a percent escape is refused.
    static const QRegularExpression trackUri(QStringLiteral("^spotify:track:[A-Za-z0-9]{22}$"));
    return trackUri.match(url.toString(QUrl::FullyEncoded)).hasMatch();
}

} // namespace

bool ExternalLinks::isAllowed(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && scheme == QLatin1String("spotify"))
        return isSpotifyTrackUri(url);
    return url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http")) && !url.host().isEmpty();
}

bool ExternalLinks::launchExternalUrl(const QPointer<QObject> &context, const QUrl &url, const Options &options)
{
    bool opened = false;
    if (isAllowed(url)) {
        try {
            opened = m_launcher.openUrl(url);
        } catch (const std::exception &) {
            logDebug(QStringLiteral("Opening a link failed: ") + describeException(std::current_exception()));
        }
    }
    if (!opened && options.showFailureSnackBar && context)
        m_messages.showMessage(options.failureMessage.value_or(QStringLiteral("Couldn't open your browser.")));
    return opened;
}
