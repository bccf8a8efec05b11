#pragma once

#include "fakes/fake_http_server.h"

#include <QMap>
#include <optional>

// The system's own e-mail code service on 127.0.0.1: "sends" a known code to an address and
// trades it for a custom token ("custom:" + the address) that the fake identity service accepts.
// A wrong code counts down the tries left.
class FakeEmailCodeService {
public:
    static inline const QString kCode = QStringLiteral("123456");

    explicit FakeEmailCodeService(Clock *clock = nullptr);

    QUrl base() const { return server.url(QString()); }

    // When set, the call is answered with this.
    std::optional<FakeHttpResponse> sendAnswer;
    std::optional<FakeHttpResponse> verifyAnswer;

    FakeHttpServer server;

private:
    QMap<QString, int> m_triesLeft;
};
