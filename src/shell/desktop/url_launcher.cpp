/*
 * Passes links to Qt's desktop services and answers with their result.
 */
#include "shell/desktop/url_launcher.h"

#include <QDesktopServices>

bool DesktopUrlLauncher::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}
