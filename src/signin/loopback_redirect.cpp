/*
 * Waits for the browser to come back from a sign-in page to a small HTTP listener on this machine.
 * The listener, the cancel and the time limit each hold a copy of one slot, and settling it ends
 * the wait. The listener must be up before the browser opens, since its port is part of the
 * address. The redirect is then checked, the browser gets a page, and the result is returned or
 * thrown.
 */
#include "signin/loopback_redirect.h"

#include "common/async/fill_once.h"
#include "common/clock.h"
#include "common/errors.h"
#include "signin/sign_in_cancellation.h"

#include <QHostAddress>
#include <QPointer>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <memory>
#include <stdexcept>

namespace {

// The request that carried the redirect, and its parameters.
struct Redirect {
    // The browser may hang up before the page is sent, so this can be null by the time it is used.
    QPointer<QTcpSocket> socket;
    QMap<QString, QString> params;
};

// Styles and drawing are inline, so the page needs no further request to a listener that is about
// to close. The title and heading go in unescaped and must be valid HTML text.
QByteArray loopbackPage(const char *title, const char *heading)
{
    return QByteArray(R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="robots" content="noindex, nofollow">
<title>)") + title + R"(</title>
<style>
html, body { height: 100%; margin: 0; }
body { display: flex; align-items: center; justify-content: center; background: #0E101E; color: #EDEAF7;
  font-family: -apple-system, BlinkMacSystemFont, 'Segoe UI', Roboto, Helvetica, Arial, sans-serif; text-align: center; }
main { max-width: 28rem; padding: 2rem; }
svg { display: block; margin: 0 auto 1.25rem; }
h1 { font-size: 1.1rem; font-weight: 600; line-height: 1.5; margin: 0; }
</style>
</head>
<body>
<main>
<svg width="56" height="56" viewBox="0 0 56 56" aria-hidden="true">
<rect x="4" y="4" width="48" height="48" rx="12" fill="#7C5CFF"/>
<path d="M20 38V18l18 10z" fill="#EDEAF7"/>
</svg>
<h1>)" + heading + R"(</h1>
</main>
</body>
</html>
)";
}

void answer(QTcpSocket *socket, const QByteArray &status, const QByteArray &contentType, const QByteArray &body)
{
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + contentType + "\r\nContent-Length: "
                  + QByteArray::number(body.size()) + "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + body);
    // The socket outlives the listener until the page is out; deleted when the browser hangs up.
    socket->setParent(nullptr);
    // Connected before the disconnect is requested, since that call can emit the signal at once.
    // Qt still sends the bytes already written before it closes the connection.
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    socket->disconnectFromHost();
}

// The listening side: reads each connection's request head, within its limits, and hands the
// first redirect to the slot.
class RedirectListener final : public QObject {
public:
    RedirectListener(FillOnce<Redirect> slot, Clock &clock) : m_slot(std::move(slot)), m_clock(clock)
    {
        connect(&m_server, &QTcpServer::newConnection, this, &RedirectListener::accept);
        // Without this, a failed accept would leave the caller waiting until the time limit.
        connect(&m_server, &QTcpServer::acceptError, this, [this] {
            m_slot.fail(std::make_exception_ptr(std::runtime_error(m_server.errorString().toStdString())));
        });
    }

    quint16 listen()
    {
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            throw std::runtime_error(QStringLiteral("Could not listen for the sign-in redirect: %1")
                                         .arg(m_server.errorString())
                                         .toStdString());
        return m_server.serverPort();
    }

    // Stops listening now; open connections go with the object.
    void close()
    {
        m_server.close();
        m_headLimits.clear();
        deleteLater();
    }

private:
    void accept()
    {
        // One signal may stand for several waiting connections, so the loop takes them all.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            // The socket can be gone when the timer fires, hence the guarded pointer. The
            // "answered" mark spares a connection whose head arrived in time.
            QPointer<QTcpSocket> slow(socket);
            m_headLimits.push_back(m_clock.singleShot(kRequestHeadLimit, [slow] {
                if (slow && !slow->property("answered").toBool())
                    slow->abort();
            }));
        }
    }

    void read(QTcpSocket *socket)
    {
        if (socket->property("answered").toBool())
            return;
        // Adds to what earlier reads kept, since a head may arrive in pieces. At most one byte
        // beyond the limit is taken, which is enough to tell a head that is too long from one that
        // exactly fills it.
        QByteArray head = socket->property("head").toByteArray()
                          + socket->read(kRequestHeadLimitBytes + 1 - socket->property("head").toByteArray().size());
        const qsizetype end = head.indexOf("\r\n\r\n");
        if (end < 0) {
            if (head.size() > kRequestHeadLimitBytes)
                socket->abort();
            else
                socket->setProperty("head", head);
            return;
        }
        // Marked before anything is answered, so that later data and the head's timer leave this
        // socket alone while the page is pending.
        socket->setProperty("answered", true);
        const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
        // For "GET /?code=abc&state=xyz HTTP/1.1" the second word is "/?code=abc&state=xyz", which
        // yields code "abc" and state "xyz". A line without a second word gives an empty address
        // and ends in the 404 below.
        const QUrl target(QString::fromLatin1(requestLine.value(1)));
        QMap<QString, QString> params;
        // When a name is repeated, the last value wins.
        for (const auto &[name, value] : QUrlQuery(target).queryItems(QUrl::FullyDecoded))
            params.insert(name, value);
        // Browsers also ask for things such as an icon; these get a 404 and the wait goes on.
        if (!params.contains(QStringLiteral("code")) && !params.contains(QStringLiteral("error"))) {
            answer(socket, "404 Not Found", "text/plain; charset=utf-8", "Not found");
            return;
        }
        if (m_slot.isFilled())
            return;
        // Handed over from the event loop, so the listener is never closed inside its own handler.
        QMetaObject::invokeMethod(
            this, [slot = m_slot, redirect = Redirect{socket, params}]() mutable { slot.fill(redirect); }, Qt::QueuedConnection);
    }

    FillOnce<Redirect> m_slot;
    Clock &m_clock;
    QTcpServer m_server;
    std::vector<TimerHandle> m_headLimits;
};

} // namespace

QByteArray loopbackSuccessPage()
{
    return loopbackPage("StageQuire - Signed in", "Signed in - you can close this tab and return to StageQuire.");
}

QByteArray loopbackFailurePage()
{
    return loopbackPage("StageQuire - Sign-in failed", "Sign-in failed - return to StageQuire and try again.");
}

Task<LoopbackAnswer> awaitLoopbackRedirect(LoopbackRedirectRequest request, BrowserOpener openBrowser, Clock &clock)
{
    // Checked first, so an attempt that is already cancelled opens neither a port nor a browser.
    if (request.cancellation && request.cancellation->isCancelled())
        throw SignInCancelledException(false);
    FillOnce<Redirect> slot;
    auto *listener = new RedirectListener(slot, clock);
    // Runs on every way out, including a failed listen and each throw below.
    const auto closeListener = qScopeGuard([listener] { listener->close(); });
    const quint16 port = listener->listen();
    Subscription cancelled;
    if (request.cancellation)
        cancelled = request.cancellation->onCancel(
            [slot]() mutable { slot.fail(std::make_exception_ptr(SignInCancelledException(false))); });
    bool opened = false;
    try {
        // An opener that throws is treated like one that returns false, so the caller sees a
        // single error text for both.
        opened = openBrowser(request.addressFor(port));
    } catch (...) {
        opened = false;
    }
    if (!opened)
        throw StateError(request.browserFailureText);
    // Started after the browser was opened, so the time spent opening it does not count. The
    // exception carries true here and false for a cancel, which lets the two be told apart.
    TimerHandle limit = clock.singleShot(
        kBrowserWaitLimit, [slot]() mutable { slot.fail(std::make_exception_ptr(SignInCancelledException(true))); });
    const Redirect redirect = co_await slot.wait();
    if (request.cancellation)
        request.cancellation->enterExchanging();
    const LoopbackAnswer result{redirect.params, port};
    const bool valid = request.isValid(result);
    // Sent before the error is thrown, so the browser shows the failure page too. Answering also
    // detaches the socket from the listener, which is closed on return.
    if (redirect.socket)
        answer(redirect.socket, "200 OK", "text/html; charset=utf-8", valid ? loopbackSuccessPage() : loopbackFailurePage());
    if (!valid)
        throw StateError(request.errorTextFor(redirect.params));
    co_return result;
}
