#pragma once

#include "fakes/fake_http_server.h"

#include <QMap>
#include <optional>

// Google's OAuth endpoints on 127.0.0.1: the consent a test plays in place of the user, and the
// token endpoint, which answers an authorization code only for the right client, the redirect
// address of the authorization request and the verifier whose S256 challenge it carried.
class FakeGoogleOAuth {
public:
    static inline const QString kClientId = QStringLiteral("fake-client.apps.example.test");
    static inline const QString kClientSecret = QStringLiteral("fake-client-secret");

    explicit FakeGoogleOAuth(Clock *clock = nullptr);

    QUrl authorizationEndpoint() const { return server.url(QStringLiteral("/o/oauth2/v2/auth")); }
    QUrl tokenEndpoint() const { return server.url(QStringLiteral("/token")); }

    struct GoogleAccount {
        QString subject;
        QString email;
        QString name;
    };

    // The address the browser is sent back to after the user chose the account: the request's
    // redirect address with a new code and the request's state.
    QUrl consent(const QUrl &authorizationRequest, const GoogleAccount &account);

    // When set, every token request is answered with this.
    std::optional<FakeHttpResponse> tokenAnswer;

    FakeHttpServer server;

private:
    struct Grant {
        QString challenge;
        QString redirectUri;
        GoogleAccount account;
    };

    FakeHttpResponse token(const FakeHttpRequest &request);

    QMap<QString, Grant> m_grants;
    int m_next = 0;
};
