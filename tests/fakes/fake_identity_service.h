#pragma once

#include "fakes/fake_http_server.h"

#include <QMap>
#include <optional>

// The identity platform on 127.0.0.1: the secure-token refresh ("/v1/token") and the Identity
// Toolkit v1 sign-ins ("/v1/accounts:..."), with accounts in memory and unsigned ID tokens that
// carry the sign-in provider in their claims. Every request must carry the API key.
class FakeIdentityService {
public:
    static inline const QString kApiKey = QStringLiteral("fake-api-key");

    explicit FakeIdentityService(Clock *clock = nullptr);

    QUrl identityToolkit() const { return server.url(QStringLiteral("/v1")); }
    QUrl tokenRefresh() const { return server.url(QStringLiteral("/v1/token")); }

    struct Account {
        QString uid;
        bool anonymous = true;
        QString googleSubject;
        QString email;
        QString displayName;
        // Signed in with a custom token (the e-mail code service's).
        bool customAuth = false;
    };

    // Adds an account and returns a refresh token for it.
    QString addAccount(const Account &account);
    const QMap<QString, Account> &accounts() const { return m_accounts; }
    // Refresh tokens no longer accepted, as after a password change.
    void revokeRefreshTokens() { m_refreshTokens.clear(); }

    // When set, every refresh is answered with this.
    std::optional<FakeHttpResponse> refreshAnswer;
    // Answers the next Google sign-ins take, in order, before the accounts are consulted.
    QList<FakeHttpResponse> nextIdpAnswers;
    int refreshCount() const { return server.requestsTo(QStringLiteral("/v1/token")).size(); }
    // The account an ID token this service gave out belongs to, as another service checks it.
    std::optional<QString> uidOfIdToken(const QString &idToken) const;

    FakeHttpServer server;

private:
    FakeHttpResponse session(const Account &account, const char *provider);
    FakeHttpResponse refresh(const FakeHttpRequest &request);
    FakeHttpResponse signInWithIdp(const FakeHttpRequest &request);
    FakeHttpResponse signInWithCustomToken(const FakeHttpRequest &request);
    FakeHttpResponse signUp(const FakeHttpRequest &request);
    FakeHttpResponse lookup(const FakeHttpRequest &request);

    QMap<QString, Account> m_accounts;
    QMap<QString, QString> m_refreshTokens; // token -> uid
    QMap<QString, QString> m_idTokens;      // token -> uid
    int m_next = 0;
};

// The identity service's error answer.
FakeHttpResponse identityError(int status, const QString &message);
