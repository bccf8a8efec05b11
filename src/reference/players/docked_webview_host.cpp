/*
 * Stands in for a web view where there is none: the operations throw the same error, while
 * disposal completes normally so that an owner can still tear it down.
 */
#include "reference/players/docked_webview_host.h"

#include <stdexcept>

namespace {

std::runtime_error noWebview()
{
    return std::runtime_error("no embedded web view on this platform");
}

} // namespace

Task<> UnavailableWebviewHost::initialize()
{
    throw noWebview();
    // Never reached, but it makes this function a coroutine, so the error goes through the Task's
    // promise.
    co_return;
}

Task<QUrl> UnavailableWebviewHost::servePlayerPage(QByteArray)
{
    throw noWebview();
    co_return QUrl();
}

Task<> UnavailableWebviewHost::loadUrl(QUrl)
{
    throw noWebview();
    co_return;
}

Task<> UnavailableWebviewHost::runScript(QString)
{
    throw noWebview();
    co_return;
}

Task<int> UnavailableWebviewHost::makeSessionCookiesDurable(QStringList, std::chrono::seconds)
{
    throw noWebview();
    co_return 0;
}

Task<> UnavailableWebviewHost::dispose()
{
    co_return;
}
