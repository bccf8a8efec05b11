#pragma once

#include "fakes/fake_http_server.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <functional>
#include <optional>

// The storage service's REST interface for one bucket on the loopback interface: uploads by
// POST to "/v0/b/{bucket}/o?uploadType=media&name=...", and PATCH (metadata), GET "alt=media" and
// DELETE on "/v0/b/{bucket}/o/{name as one encoded segment}". Every request needs the bearer
// token; refusals carry {"error":{"message":...}}. A test may take over any request (delays,
// cut or stalled bodies, refusals) with its own answer.
class FakeStorageServer {
public:
    struct Object {
        QByteArray bytes;
        QByteArray contentType;
        QMap<QString, QString> metadata;
    };

    // The object name a request is about, as the server decoded it ("" for an upload's path).
    using Intercept = std::function<std::optional<FakeHttpResponse>(const FakeHttpRequest &request, const QString &objectName)>;

    explicit FakeStorageServer(Clock *clock = nullptr, QString bucket = QStringLiteral("stagequire-test-snapshots"));

    QUrl base() const { return m_http.url(QString()); }
    const QString &bucket() const { return m_bucket; }

    QString acceptedToken = QStringLiteral("token-1");
    // When set, any token it names a user for is taken, and only for that user's folder (403
    // elsewhere), as the bucket's rules allow; acceptedToken then plays no part.
    std::function<std::optional<QString>(const QString &token)> userOfToken;
    QMap<QString, Object> objects;
    Intercept intercept;

    // The raw targets in arrival order (paths keep their "%2F").
    const QStringList &requestedPaths() const { return m_http.requestedPaths; }
    const QList<FakeHttpRequest> &requests() const { return m_http.requests; }
    // The methods and decoded object names of the requests, as "GET users/U/snapshots/index.json".
    QStringList requestLog() const;

    static FakeHttpResponse refusal(int status, const QString &message);
    // The object's bytes as a GET answers them.
    FakeHttpResponse objectAnswer(const QString &objectName) const;

private:
    FakeHttpResponse handle(const FakeHttpRequest &request);
    FakeHttpResponse upload(const FakeHttpRequest &request);
    QString objectNameOf(const FakeHttpRequest &request) const;

    QString m_bucket;
    FakeHttpServer m_http;
    QStringList m_log;
};
