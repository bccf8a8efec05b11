#pragma once

#include "fakes/fake_http_server.h"

#include <QMap>
#include <functional>
#include <optional>

// The system's own e-mail code service on 127.0.0.1: "sends" a known code to an address and
// trades it for a custom token ("custom:" + the address, which the fake identity service accepts,
// unless customTokenFor mints another). A wrong code counts down the tries left.
class FakeEmailCodeService {
public:
    static inline const QString kCode = QStringLiteral("123456");

    explicit FakeEmailCodeService(Clock *clock = nullptr);

    QUrl base() const { return server.url(QString()); }

    // When set, the call is answered with this.
    std::optional<FakeHttpResponse> sendAnswer;
    std::optional<FakeHttpResponse> verifyAnswer;
    std::function<QString(const QString &email)> customTokenFor;

    // Answers the e-mail code paths on another server too, where the service shares its address.
    void serveOn(FakeHttpServer &other);

    FakeHttpServer server;

private:
    QMap<QString, int> m_triesLeft;
};
