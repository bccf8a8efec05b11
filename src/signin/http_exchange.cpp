/*
 * Sends one HTTP request and turns its end into an answer or an exception. Both public functions
 * run the same coroutine and differ in method, body cap and cancellation. The time limit, the
 * cancel and the size check share one way to abort, and the first and last of these set a flag
 * beforehand. After the wait the flags are read to choose the exception.
 */
#include "signin/http_exchange.h"

#include "common/async/emitted_or_gone.h"
#include "common/clock.h"
#include "common/errors.h"
#include "signin/sign_in_cancellation.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

namespace {

constexpr qint64 kUncapped = -1;

// One request's whole answer. A body cap below 0 takes any size.
Task<HttpAnswer> exchangeWithin(QNetworkAccessManager &network, QNetworkRequest request, bool post, QByteArray body, Clock &clock,
                                std::chrono::milliseconds limit, SignInCancellation *cancellation, qint64 maxBodyBytes)
{
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    if (maxBodyBytes >= 0)
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const QUrl url = request.url();
    // The pointer turns null if the manager deletes the reply, which the abort and the checks
    // after the wait rely on.
    QPointer<QNetworkReply> reply = post ? network.post(request, body) : network.get(request);
    bool timedOut = false;
    bool tooLarge = false;
    // Queued, so the answer is not read inside the timer's or the cancel's own callback.
    const auto abort = [reply] {
        if (reply)
            QMetaObject::invokeMethod(reply.data(), &QNetworkReply::abort, Qt::QueuedConnection);
    };
    // The flag is set before the abort, so the finish that the abort causes is reported as a
    // timeout. It lives in this coroutine's frame.
    TimerHandle timer = clock.singleShot(limit, [abort, &timedOut] {
        timedOut = true;
        abort();
    });
    Subscription cancelled = cancellation ? cancellation->onCancel(abort) : Subscription();
    if (maxBodyBytes >= 0) {
        QObject::connect(reply.data(), &QNetworkReply::downloadProgress, reply.data(), [abort, maxBodyBytes, &tooLarge](qint64 received, qint64 total) {
            // Either count can trip the cap, so a declared length ends the request before the body
            // is in. An unknown total is -1 and never exceeds a cap.
            if (!tooLarge && (received > maxBodyBytes || total > maxBodyBytes)) {
                tooLarge = true;
                abort();
            }
        });
    }
    // A reply that has already finished does not emit the signal again, so waiting for it then
    // could hang.
    if (!reply->isFinished()) {
        // A reply its manager deleted unanswered (at tear-down) ends the wait too.
        Task<bool> answering = emittedOrGone(reply.data(), &QNetworkReply::finished);
        co_await answering;
    }
    timer.cancel();
    cancelled.release();
    const QString address = url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
    if (!reply)
        throw HttpTransportError(QStringLiteral("The request to %1 was dropped").arg(address).toStdString());
    reply->deleteLater();
    if (timedOut)
        throw TimeoutError(address);
    if (tooLarge)
        throw HttpTransportError(QStringLiteral("The answer from %1 is larger than %2 bytes").arg(address).arg(maxBodyBytes).toStdString());
    // A missing attribute reads as 0, meaning no HTTP status arrived. Statuses such as 404 or 500
    // are returned for the caller to judge.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 0) {
        QString message = reply->errorString();
        message.replace(url.toString(), url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo));
        throw HttpTransportError(message.toStdString());
    }
    co_return HttpAnswer{status, reply->readAll(), reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(),
                         reply->rawHeader(QByteArrayLiteral("retry-after"))};
}

} // namespace

// The network manager and the clock are held by reference and must outlive the returned task.
Task<HttpAnswer> postWithin(QNetworkAccessManager &network, QNetworkRequest request, QByteArray body, Clock &clock,
                            std::chrono::milliseconds limit, SignInCancellation *cancellation)
{
    return exchangeWithin(network, std::move(request), true, std::move(body), clock, limit, cancellation, kUncapped);
}

Task<HttpAnswer> sendCappedWithin(QNetworkAccessManager &network, QNetworkRequest request, std::optional<QByteArray> postBody,
                                  Clock &clock, std::chrono::milliseconds limit, HttpAnswerCap cap)
{
    // The presence of a body decides, not its size: an empty one still makes a POST.
    const bool post = postBody.has_value();
    QByteArray body = postBody.value_or(QByteArray());
    return exchangeWithin(network, std::move(request), post, std::move(body), clock, limit, nullptr, cap.maxBodyBytes);
}
