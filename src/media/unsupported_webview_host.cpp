/*
 * Makes each asynchronous host operation fail with the same runtime error.
 */
#include "media/unsupported_webview_host.h"

#include <stdexcept>

namespace {

[[noreturn]] void fail()
{
    throw std::runtime_error(UnsupportedWebviewHost::kFailure);
}

} // namespace

Task<> UnsupportedWebviewHost::initialize()
{
    fail();
    // Never reached, but a co_return in the body is what makes this a coroutine, here and in the
    // operations below.
    co_return;
}

Task<QString> UnsupportedWebviewHost::servePlayerPage(QString)
{
    fail();
    co_return QString();
}

Task<> UnsupportedWebviewHost::loadUrl(QString)
{
    fail();
    co_return;
}

Task<> UnsupportedWebviewHost::runScript(QString)
{
    fail();
    co_return;
}

Task<int> UnsupportedWebviewHost::makeSessionCookiesDurable(QStringList, std::chrono::seconds)
{
    fail();
    co_return 0;
}

Task<> UnsupportedWebviewHost::dispose()
{
    fail();
    co_return;
}
