#include "settings/updates/http_update_manifest_source.h"

#include "common/clock.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <memory>
#include <qcoro/qcorosignal.h>

Task<std::optional<UpdateManifest>> HttpUpdateManifestSource::fetchLatestUpdateManifest()
{
    if (m_url.isEmpty())
        co_return std::nullopt;
    // A client for this request alone; the reply goes with it.
    auto client = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request(m_url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QPointer<QNetworkReply> reply = client->get(request);
    bool timedOut = false;
    // Past the limit the request is aborted, which finishes the reply with an error; queued, so
    // the answer is not read inside the timer's own callback.
    TimerHandle limit = m_clock.singleShot(kManifestTimeLimit, [reply, &timedOut] {
        timedOut = true;
        if (reply)
            QMetaObject::invokeMethod(reply.data(), &QNetworkReply::abort, Qt::QueuedConnection);
    });
    if (!reply->isFinished())
        co_await qCoro(reply.data(), &QNetworkReply::finished);
    limit.cancel();
    if (timedOut || reply->error() != QNetworkReply::NoError
        || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        co_return std::nullopt;
    co_return parseUpdateManifest(reply->readAll());
}
