#pragma once

#include "common/async/task.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <utility>

class Clock;
class QNetworkAccessManager;
class QNetworkRequest;

// A failed storage request: "network-request-failed" when no whole answer came, else the code of
// the refusing status ("object-not-found", "unauthenticated", "unauthorized", "unknown") with the
// server's message.
class StorageRestException : public std::runtime_error {
public:
    StorageRestException(QString code, QString message, std::optional<int> httpStatus = std::nullopt);

    const QString &code() const { return m_code; }
    const QString &message() const { return m_message; }
    std::optional<int> httpStatus() const { return m_httpStatus; }

private:
    QString m_code;
    QString m_message;
    std::optional<int> m_httpStatus;
};

// The small client of the storage service's REST interface: objects of one bucket, each request
// authorised with the user's ID token. A request fails once it has made no progress (nothing
// sent or received) for 30 seconds, so a large file over a slow link still gets through.
// The token is sent only over https, or to the loopback interface in development builds.
class StorageRestClient {
public:
    static constexpr std::chrono::seconds kStallLimit{30};
    using Query = QList<std::pair<QString, QString>>;

    // An empty base address means the storage service's own endpoint.
    StorageRestClient(QNetworkAccessManager &network, QUrl base, QString bucket, Clock &clock);

    // base + "/v0/b/" + bucket + "/o/" + the name as one percent-encoded segment ("/" as "%2F");
    // an empty name ends the path at "/o".
    QUrl objectUri(const QString &objectName, const Query &query = {}) const;

    // Stores the bytes under the name, then sets the metadata when there is any.
    Task<> putBytes(QByteArray bytes, QString contentType, QString idToken, QString objectName,
                    QMap<QString, QString> metadata = {});
    // The object's bytes, or none when there is no such object.
    Task<std::optional<QByteArray>> getBytes(QString idToken, QString objectName);
    // A missing object fails with "object-not-found".
    Task<> deleteObject(QString idToken, QString objectName);

private:
    struct Response {
        int status = 0;
        QByteArray body;
    };

    QNetworkRequest request(const QUrl &address, const QString &idToken) const;
    Task<Response> send(QNetworkRequest request, QByteArray verb, QByteArray body);
    static StorageRestException exceptionFor(const Response &response);

    QNetworkAccessManager &m_network;
    QUrl m_base;
    QString m_bucket;
    Clock &m_clock;
    bool m_addressAllowed;
};
