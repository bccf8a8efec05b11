/*
 * Talks to the storage service over HTTP and turns its answers into bytes, nothing or exceptions.
 * Each public operation builds an authorised request, hands it to send() and judges the status
 * itself. send() throws when no whole answer arrived, but returns refusals such as 403 like any
 * other answer, and exceptionFor() then translates those. No state is carried from one request to
 * the next; the address is judged once, at construction, and that verdict is checked before every
 * send.
 */
#include "backup/storage_rest_client.h"

#include "common/async/emitted_or_gone.h"
#include "common/clock.h"
#include "common/json.h"
#include "config/build_config.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QScopeGuard>
#include <memory>

namespace {

const QString kNetworkFailed = QStringLiteral("network-request-failed");
const QString kDefaultStorageBase = QStringLiteral("https://firebasestorage.googleapis.com");

// The bearer token leaves the machine only over https.
bool storageAddressAllowed(const QUrl &base)
{
    if (!base.isValid() || base.host().isEmpty())
        return false;
    if (base.scheme() == QLatin1String("https"))
        return true;
    // The host is compared as text, so "localhost" is refused even in a development build.
    return STAGEQUIRE_DEVELOPMENT_BUILD && base.scheme() == QLatin1String("http") && base.host() == QLatin1String("127.0.0.1");
}

// Ends a request that has sent and received nothing for the limit; each progress pushes the end
// back, so only a stalled transfer fails, however long a moving one takes.
class StallWatch {
public:
    // The timer callback holds this object's address, so the watch must stay where it was built.
    StallWatch(Clock &clock, std::chrono::milliseconds limit, std::function<void()> onStall)
        : m_clock(clock), m_limit(limit), m_onStall(std::move(onStall)), m_lastProgress(clock.nowUtcMillis())
    {
        arm(limit);
    }

    void progressed() { m_lastProgress = m_clock.nowUtcMillis(); }
    bool stalled() const { return m_stalled; }

private:
    void arm(std::chrono::milliseconds wait)
    {
        // Progress just records the time; the timer is not restarted for it. With a 30 s limit and
        // the last progress at 20 s, the timer fires at 30 s, finds 10 s of quiet and arms itself
        // for another 20 s, to fire at 50 s.
        m_timer = m_clock.singleShot(wait, [this] {
            const std::chrono::milliseconds quiet{m_clock.nowUtcMillis() - m_lastProgress};
            if (quiet < m_limit) {
                arm(m_limit - quiet);
                return;
            }
            // Set before the callback, because aborting ends the wait in send(), which then asks
            // stalled() for the reason.
            m_stalled = true;
            m_onStall();
        });
    }

    Clock &m_clock;
    std::chrono::milliseconds m_limit;
    std::function<void()> m_onStall;
    qint64 m_lastProgress;
    bool m_stalled = false;
    TimerHandle m_timer;
};

// Errors below the content range mean no whole answer came: no connection, a connection that
// broke (a cut body included), a proxy failure or an abort.
bool isTransportError(QNetworkReply::NetworkError error)
{
    // Qt numbers connection and proxy errors below ContentAccessDenied and HTTP refusals from
    // there on. A 404 therefore sets an error on the reply and still counts as an answer here.
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

QString serverMessage(const QByteArray &body, int status)
{
    // Looks for {"error": {"message": "..."}}. A body of another shape, or one that is not JSON at
    // all such as a proxy's HTML page, gives "HTTP 502" or whatever the status was.
    try {
        const Json json = Json::parse(body.toStdString());
        if (json.is_object()) {
            const auto error = json.find("error");
            if (error != json.end() && error->is_object()) {
                const auto message = error->find("message");
                if (message != error->end() && message->is_string())
                    return fromStdString(message->get<std::string>());
            }
        }
    } catch (const Json::exception &) {
    }
    return QStringLiteral("HTTP ") + QString::number(status);
}

QByteArray encodedQuery(const StorageRestClient::Query &query)
{
    QByteArray text;
    // Keys and values are encoded separately, so a "&" or "=" inside a value cannot start a new
    // parameter: name and "a/b&c" become "name=a%2Fb%26c".
    for (const auto &[key, value] : query) {
        if (!text.isEmpty())
            text += '&';
        text += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    return text;
}

} // namespace

StorageRestException::StorageRestException(QString code, QString message, std::optional<int> httpStatus)
    : std::runtime_error((QStringLiteral("StorageRestException(") + code + QStringLiteral(": ") + message + QLatin1Char(')')).toStdString()),
      m_code(std::move(code)), m_message(std::move(message)), m_httpStatus(httpStatus)
{
}

// The address check reads m_base, which is declared before m_addressAllowed and so is already set.
// A refused address does not fail here but in each later request.
StorageRestClient::StorageRestClient(QNetworkAccessManager &network, QUrl base, QString bucket, Clock &clock)
    : m_network(network), m_base(base.isEmpty() ? QUrl(kDefaultStorageBase) : std::move(base)), m_bucket(std::move(bucket)),
      m_clock(clock), m_addressAllowed(storageAddressAllowed(m_base))
{
}

QUrl StorageRestClient::objectUri(const QString &objectName, const Query &query) const
{
    // The base loses its trailing slash so that the joined path has no double one. An object
    // called "x/y" ends the address in "/o/x%2Fy".
    QByteArray address = m_base.toEncoded(QUrl::StripTrailingSlash) + "/v0/b/" + QUrl::toPercentEncoding(m_bucket) + "/o";
    if (!objectName.isEmpty())
        address += '/' + QUrl::toPercentEncoding(objectName);
    if (!query.isEmpty())
        address += '?' + encodedQuery(query);
    // Read as encoded text, so "%2F" stays a character of the one segment.
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}

QNetworkRequest StorageRestClient::request(const QUrl &address, const QString &idToken) const
{
    QNetworkRequest request(address);
    request.setRawHeader("Authorization", "Bearer " + idToken.toUtf8());
    // A redirect would carry the token elsewhere: it is answered as the refusal it is.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}

Task<> StorageRestClient::putBytes(QByteArray bytes, QString contentType, QString idToken, QString objectName,
                                   QMap<QString, QString> metadata)
{
    // The upload goes to the bucket's "/o" path with the object named in the query; the later
    // PATCH addresses the object itself.
    QNetworkRequest upload = request(objectUri(QString(), {{QStringLiteral("uploadType"), QStringLiteral("media")},
                                                           {QStringLiteral("name"), objectName}}),
                                     idToken);
    upload.setHeader(QNetworkRequest::ContentTypeHeader, contentType.toUtf8());
    Task<Response> sending = send(std::move(upload), QByteArrayLiteral("POST"), std::move(bytes));
    const Response stored = co_await sending;
    // Redirects are not followed, so a 3xx status is thrown as a refusal too.
    if (stored.status < 200 || stored.status > 299)
        throw exceptionFor(stored);
    // The metadata needs a second request. If that one fails, the call throws although the bytes
    // are already stored.
    if (metadata.isEmpty())
        co_return;
    Json values = Json::object();
    for (auto it = metadata.cbegin(); it != metadata.cend(); ++it)
        values[toStdString(it.key())] = toStdString(it.value());
    // The nested braces make an object, not an array: one entry k=v is sent as
    // {"metadata":{"k":"v"}}.
    const Json patch = {{"metadata", values}};
    QNetworkRequest describe = request(objectUri(objectName), idToken);
    describe.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    Task<Response> patching = send(std::move(describe), QByteArrayLiteral("PATCH"), QByteArray::fromStdString(patch.dump()));
    const Response described = co_await patching;
    if (described.status < 200 || described.status > 299)
        throw exceptionFor(described);
}

Task<std::optional<QByteArray>> StorageRestClient::getBytes(QString idToken, QString objectName)
{
    Task<Response> sending = send(request(objectUri(objectName, {{QStringLiteral("alt"), QStringLiteral("media")}}), idToken),
                                  QByteArrayLiteral("GET"), QByteArray());
    const Response response = co_await sending;
    // Other 2xx statuses are errors here, for instance a 206 that carries part of the object.
    if (response.status == 200)
        co_return response.body;
    if (response.status == 404)
        co_return std::nullopt;
    throw exceptionFor(response);
}

Task<> StorageRestClient::deleteObject(QString idToken, QString objectName)
{
    Task<Response> sending = send(request(objectUri(objectName), idToken), QByteArrayLiteral("DELETE"), QByteArray());
    const Response response = co_await sending;
    if (response.status < 200 || response.status > 299)
        throw exceptionFor(response);
}

Task<StorageRestClient::Response> StorageRestClient::send(QNetworkRequest request, QByteArray verb, QByteArray body)
{
    // Checked before a reply is created, so the token in the header never leaves for a refused
    // address.
    if (!m_addressAllowed)
        throw StorageRestException(kNetworkFailed, QStringLiteral("The storage address must use https"));
    QPointer<QNetworkReply> reply;
    if (verb == "GET")
        reply = m_network.get(request);
    else if (verb == "DELETE")
        reply = m_network.deleteResource(request);
    else
        reply = m_network.sendCustomRequest(request, verb, body);
    // The manager deletes its replies when it goes first.
    const auto release = qScopeGuard([&reply] {
        // Runs on every way out, exceptions included. Disconnecting matters because the progress
        // handlers refer to the local watch; deletion is deferred because this code may be running
        // inside one of the reply's own signals.
        if (reply) {
            reply->disconnect();
            reply->deleteLater();
        }
    });
    StallWatch watch(m_clock, kStallLimit, [reply] {
        if (reply)
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [&watch] { watch.progressed(); });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&watch] { watch.progressed(); });
    // Progress reports are spaced out in real time; every piece of the body also counts.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&watch] { watch.progressed(); });
    // A reply its manager deleted unanswered (at tear-down) ends the wait too, as dropped.
    Task<bool> answering = emittedOrGone(reply.data(), &QNetworkReply::finished);
    co_await answering;

    // Asked first: an aborted reply also reports a transport error, which would hide that the
    // stall was the cause.
    if (watch.stalled())
        throw StorageRestException(kNetworkFailed,
                                   QStringLiteral("The storage request made no progress for %1 seconds").arg(kStallLimit.count()));
    if (!reply)
        throw StorageRestException(kNetworkFailed, QStringLiteral("The storage request was dropped"));
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A reply without an HTTP status never got an answer, even if its error code lies outside the
    // transport range.
    if (isTransportError(reply->error()) || !status.isValid())
        throw StorageRestException(kNetworkFailed, reply->errorString());
    Response response{status.toInt(), reply->readAll()};
    // A body shorter than announced is a broken transfer, never an answer.
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    // With 1000 bytes announced and 600 read this throws. An answer without a length header cannot
    // be checked and is accepted as it is.
    if (announced.isValid() && announced.toLongLong() != response.body.size())
        throw StorageRestException(kNetworkFailed, QStringLiteral("The answer ended before its announced length"));
    co_return response;
}

StorageRestException StorageRestClient::exceptionFor(const Response &response)
{
    // Statuses without a code of their own, such as 500, stay "unknown"; callers can still tell
    // them apart by the status kept in the exception.
    QString code = QStringLiteral("unknown");
    if (response.status == 404)
        code = QStringLiteral("object-not-found");
    else if (response.status == 401)
        code = QStringLiteral("unauthenticated");
    else if (response.status == 403)
        code = QStringLiteral("unauthorized");
    return StorageRestException(code, serverMessage(response.body, response.status), response.status);
}
