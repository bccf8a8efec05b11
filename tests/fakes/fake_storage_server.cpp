/*
 * Keeps one bucket's objects in a map and answers HTTP requests about them through a single
 * handler. A request is logged first, then checked for the bucket path, the bearer token and the
 * user's folder, and then offered to the test's interceptor. The handler touches the map only
 * after that, so its own refusals change nothing. Tests share the same public map and can fill or
 * inspect it directly.
 */
#include "fakes/fake_storage_server.h"

#include "common/json.h"

FakeStorageServer::FakeStorageServer(Clock *clock, QString bucket) : m_bucket(std::move(bucket)), m_http(clock)
{
    // The handler captures this, so the server must stay at one address for as long as requests
    // can arrive.
    m_http.fallback = [this](const FakeHttpRequest &request) { return handle(request); };
}

QStringList FakeStorageServer::requestLog() const
{
    return m_log;
}

FakeHttpResponse FakeStorageServer::refusal(int status, const QString &message)
{
    const Json body = {{"error", {{"code", status}, {"message", toStdString(message)}}}};
    return FakeHttpResponse{status, QByteArray::fromStdString(body.dump())};
}

FakeHttpResponse FakeStorageServer::objectAnswer(const QString &objectName) const
{
    if (!objects.contains(objectName))
        return refusal(404, QStringLiteral("No such object: ") + m_bucket + QLatin1Char('/') + objectName);
    FakeHttpResponse answer{200, objects.value(objectName).bytes};
    answer.contentType = objects.value(objectName).contentType;
    return answer;
}

QString FakeStorageServer::objectNameOf(const FakeHttpRequest &request) const
{
    // "/v0/b/B/o/users%2FU%2Fa.json" in bucket B yields "users/U/a.json". The bare prefix takes
    // the name from the query, and a path outside the bucket yields a null string.
    const QString prefix = QStringLiteral("/v0/b/") + m_bucket + QStringLiteral("/o");
    const QString path = request.path();
    if (path == prefix)
        return request.query().queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded);
    if (!path.startsWith(prefix + QLatin1Char('/')))
        return QString();
    return QUrl::fromPercentEncoding(path.mid(prefix.size() + 1).toUtf8());
}

FakeHttpResponse FakeStorageServer::handle(const FakeHttpRequest &request)
{
    const QString prefix = QStringLiteral("/v0/b/") + m_bucket + QStringLiteral("/o");
    const QString name = objectNameOf(request);
    // Logged before the checks, so refused requests appear too; one for another bucket shows its
    // method and an empty name.
    m_log.append(QString::fromUtf8(request.method) + QLatin1Char(' ') + name);
    if (!request.path().startsWith(prefix))
        return refusal(404, QStringLiteral("No such bucket"));
    const QByteArray authorization = request.headers.value("authorization");
    if (!authorization.startsWith("Bearer "))
        return refusal(401, QStringLiteral("Invalid Credentials"));
    const QString token = QString::fromUtf8(authorization.mid(7));
    if (userOfToken) {
        const std::optional<QString> user = userOfToken(token);
        if (!user)
            return refusal(401, QStringLiteral("Invalid Credentials"));
        // The closing slash matters: user "U1" must not reach "users/U10/a".
        if (!name.startsWith(QStringLiteral("users/") + *user + QLatin1Char('/')))
            return refusal(403, QStringLiteral("Permission denied."));
    } else if (token != acceptedToken) {
        return refusal(401, QStringLiteral("Invalid Credentials"));
    }
    // Runs after the token checks, so a request with a bad token never gets here. An empty
    // optional lets normal handling continue.
    if (intercept) {
        if (std::optional<FakeHttpResponse> taken = intercept(request, name))
            return *taken;
    }
    // Uploads leave before the existence check below, which would answer 404 to a new name.
    if (request.method == "POST" && request.path() == prefix)
        return upload(request);
    // Another slash would be a second segment: the name must arrive as one.
    if (request.path().mid(prefix.size() + 1).contains(QLatin1Char('/')) || name.isEmpty())
        return refusal(400, QStringLiteral("The object name must be one encoded segment"));
    if (request.method == "GET") {
        if (request.query().queryItemValue(QStringLiteral("alt")) != QLatin1String("media"))
            return refusal(400, QStringLiteral("Only media reads are served"));
        return objectAnswer(name);
    }
    // Guards DELETE, PATCH and unsupported methods alike, so 405 is seen only for an object that
    // exists.
    if (!objects.contains(name))
        return refusal(404, QStringLiteral("No such object: ") + m_bucket + QLatin1Char('/') + name);
    if (request.method == "DELETE") {
        objects.remove(name);
        return FakeHttpResponse{204, QByteArray()};
    }
    if (request.method == "PATCH") {
        // With exceptions off, malformed JSON becomes a discarded value, which fails is_object and
        // ends in the 400 below.
        const Json patch = Json::parse(request.body.toStdString(), nullptr, false);
        if (!patch.is_object() || !patch.contains("metadata") || !patch["metadata"].is_object())
            return refusal(400, QStringLiteral("Expected a metadata object"));
        QMap<QString, QString> metadata;
        for (const auto &[key, value] : patch["metadata"].items())
            metadata.insert(fromStdString(key), value.is_string() ? fromStdString(value.get<std::string>()) : QString());
        // Replaces the whole map: keys missing from the patch are lost, and values that are not
        // strings become null strings.
        objects[name].metadata = metadata;
        return FakeHttpResponse{200, QByteArrayLiteral("{}")};
    }
    return refusal(405, QStringLiteral("Method not allowed"));
}

FakeHttpResponse FakeStorageServer::upload(const FakeHttpRequest &request)
{
    const QString name = objectNameOf(request);
    if (request.query().queryItemValue(QStringLiteral("uploadType")) != QLatin1String("media") || name.isEmpty())
        return refusal(400, QStringLiteral("Expected a media upload with a name"));
    // Uploading over an existing name replaces bytes and type and empties its metadata.
    objects[name] = Object{request.body, request.headers.value("content-type"), {}};
    const Json body = {{"name", toStdString(name)}, {"bucket", toStdString(m_bucket)}};
    return FakeHttpResponse{200, QByteArray::fromStdString(body.dump())};
}
