/*
 * Downloads one artwork body per fetch() under an address check, a time limit and a size limit.
 * The signal handlers and the timer don't throw: they note the first refusal and queue an abort,
 * and the coroutine, woken when the reply finishes, turns that refusal or the HTTP result into an
 * exception or returns the bytes. What belongs to one download lives in its coroutine, so several
 * can share the client.
 */
#include "screen_models/art/artwork_downloads.h"

#include "common/async/emitted_or_gone.h"
#include "common/clock.h"
#include "common/errors.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QScopeGuard>

bool isAllowedArtworkUrl(const QUrl &url, Env env)
{
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    return url.scheme() == QLatin1String("http") && env == Env::dev
        && QHostAddress(url.host()) == QHostAddress(QHostAddress::LocalHost);
}

ArtworkDownloads::ArtworkDownloads(Clock &clock, Env env) : m_clock(clock), m_env(env) {}

ArtworkDownloads::~ArtworkDownloads() = default;

Task<QByteArray> ArtworkDownloads::fetch(QString url)
{
    // Strict parsing makes a malformed address invalid instead of repairing it, and the check
    // below then refuses it.
    const QUrl address(url, QUrl::StrictMode);
    if (!isAllowedArtworkUrl(address, m_env))
        throw ArgumentError(QStringLiteral("Artwork address not allowed. URL: ") + url);
    if (!m_client)
        m_client = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request(address);
    // Every hop is checked like the first address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    // The manager is the parent of its replies and deletes them with itself; the QPointer then
    // turns null, which the checks after the wait depend on.
    QPointer<QNetworkReply> reply = m_client->get(request);
    // The reply goes with this download however it ends, unless its manager deleted it first.
    const auto release = qScopeGuard([reply] {
        if (reply) {
            reply->disconnect(); // its handlers below point into this download
            reply->deleteLater();
        }
    });
    QString refusal;
    // Aborts are queued, so the reply is never finished inside its own signal or the timer.
    auto stop = [reply, &refusal](const QString &why) {
        // The first reason wins: signals that still arrive before the queued abort runs must not
        // replace it.
        if (!refusal.isEmpty())
            return;
        refusal = why;
        if (reply)
            QMetaObject::invokeMethod(reply.data(), &QNetworkReply::abort, Qt::QueuedConnection);
    };
    const Env env = m_env;
    // Qt holds a redirect back until redirectAllowed is emitted, so a refused target is never
    // requested. An https address that redirects to plain http on a remote host stops here.
    QObject::connect(reply.data(), &QNetworkReply::redirected, reply.data(), [reply, env, stop](const QUrl &next) {
        if (isAllowedArtworkUrl(next, env))
            emit reply->redirectAllowed();
        else
            stop(QStringLiteral("Artwork redirect not allowed"));
    });
    QObject::connect(reply.data(), &QNetworkReply::downloadProgress, reply.data(), [stop](qint64 received, qint64 total) {
        // An unknown length is reported as -1, which never exceeds the limit, so then only the
        // received count decides. Exactly 5,242,880 bytes pass; one more stops the download.
        if (total > kMaxArtworkBytes || received > kMaxArtworkBytes)
            stop(QStringLiteral("Artwork response too large"));
    });
    // One limit spans the whole exchange, redirects included.
    TimerHandle limit = m_clock.singleShot(kArtworkTimeLimit, [stop] { stop(QStringLiteral("Artwork download timed out")); });
    // A reply that has already finished won't emit finished again, and waiting for it would never
    // end.
    if (!reply->isFinished()) {
        // A reply its manager deleted unanswered (at tear-down) ends the wait too.
        Task<bool> answering = emittedOrGone(reply.data(), &QNetworkReply::finished);
        co_await answering;
    }
    limit.cancel();
    if (!reply)
        throw StateError(QStringLiteral("Artwork download dropped. URL: ") + url);
    // Looked at before the reply's own error, because an abort sets one too and would hide the
    // real reason.
    if (!refusal.isEmpty())
        throw StateError(refusal + QStringLiteral(". URL: ") + url);
    // Without any response the attribute is missing and the status reads 0. Other success codes,
    // such as 204, are refused as well.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200)
        throw StateError(QStringLiteral("HTTP request failed, statusCode: %1, %2").arg(status).arg(url));
    // One byte beyond the limit is enough to tell a body that just fits from one too large,
    // whatever the progress signals reported.
    const QByteArray body = reply->read(kMaxArtworkBytes + 1);
    if (body.size() > kMaxArtworkBytes)
        throw StateError(QStringLiteral("Artwork response too large. URL: ") + url);
    if (body.isEmpty())
        throw StateError(QStringLiteral("Empty artwork response: ") + url);
    co_return body;
}
