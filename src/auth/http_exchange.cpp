/*
 * Sends one POST and turns its outcome into an HttpAnswer, a TimeoutError or an
 * HttpTransportError. The timer and the cancellation only abort the reply; its finished signal
 * then resumes the coroutine, which decides what happened.
 */
#include "auth/http_exchange.h"

#include "auth/sign_in_cancellation.h"
#include "common/clock.h"
#include "common/errors.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <qcoro/qcorosignal.h>

Task<HttpAnswer> postWithin(QNetworkAccessManager &network, QNetworkRequest request, QByteArray body, Clock &clock,
                            std::chrono::milliseconds limit, SignInCancellation *cancellation)
{
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    const QUrl url = request.url();
    QPointer<QNetworkReply> reply = network.post(request, body);
    bool timedOut = false;
    // Queued, so the answer is not read inside the timer's or the cancel's own callback.
    const auto abort = [reply] {
        if (reply)
            QMetaObject::invokeMethod(reply.data(), &QNetworkReply::abort, Qt::QueuedConnection);
    };
    // The callback writes to a local of this coroutine, so the timer must not outlive it.
    TimerHandle timer = clock.singleShot(limit, [abort, &timedOut] {
        timedOut = true;
        abort();
    });
    Subscription cancelled = cancellation ? cancellation->onCancel(abort) : Subscription();
    // A reply that has already finished sends no further signal, and waiting for one would never
    // end.
    if (!reply->isFinished())
        co_await qCoro(reply.data(), &QNetworkReply::finished);
    timer.cancel();
    cancelled.release();
    reply->deleteLater();
    // Checked before the status, because an aborted reply would otherwise look like a broken
    // connection.
    if (timedOut)
        throw TimeoutError(url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A missing status converts to 0. A 404 or 500 is still an answer and is returned.
    if (status == 0) {
        QString message = reply->errorString();
        message.replace(url.toString(), url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo));
        throw HttpTransportError(message.toStdString());
    }
    co_return HttpAnswer{status, reply->readAll()};
}
