/*
 * Gates web links before the launcher sees them and reports the outcome as a bool. A refused
 * address, a launcher exception and a launcher answer of false all end the same way, as not
 * opened.
 */
#include "ui/desktop/external_links.h"

#include "common/errors.h"
#include "common/log.h"
#include "keyboard/message_bar_host.h"
#include "ui/desktop/url_launcher.h"

#include <exception>

bool ExternalLinks::isAllowed(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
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
    // The QPointer turns null once its object is destroyed, so a caller that is gone gets no
    // message, only the false result.
    if (!opened && options.showFailureSnackBar && context)
        m_messages.showMessage(options.failureMessage.value_or(QStringLiteral("Couldn't open your browser.")));
    return opened;
}
