#pragma once

#include "common/async/task.h"
#include "common/json.h"
#include "signin/identity_session.h"

#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <chrono>
#include <optional>
#include <stdexcept>

class Clock;
class QNetworkRequest;

// A refusal of the identity service ("code" is the part of its message before " : "), or
// "network-request-failed" when no usable answer came.
class IdentityToolkitException : public std::runtime_error {
public:
    IdentityToolkitException(QString code, QString message);
    const QString &code() const { return m_code; }
    const QString &message() const { return m_message; }

private:
    QString m_code;
    QString m_message;
};

// What a lookup tells of an account.
struct IdentityLookup {
    QString userId;
    IdentityProfile profile;
};

// The identity platform over REST: the secure-token refresh and the Identity Toolkit v1 sign-ins.
// Each request has 30 seconds on the clock; the API key travels in the query, which is never
// logged nor put into a failure's message.
class IdentityToolkitClient {
public:
    static constexpr std::chrono::seconds kRequestTimeLimit{30};

    // identityToolkit is the v1 base ("/accounts:..." follows), tokenRefresh the full address.
    IdentityToolkitClient(QString apiKey, QUrl identityToolkit, QUrl tokenRefresh, Clock &clock);

    // A new ID token for the refresh token; the profile is left absent.
    Task<IdentitySession> refresh(QString refreshToken);
    // Signs in with a Google ID token; with linkToIdToken, links the credential to that account.
    Task<IdentitySession> signInWithGoogleIdToken(QString googleIdToken, std::optional<QString> linkToIdToken);
    // Signs in with a custom token of the system's own service, then looks the account up.
    Task<IdentitySession> signInWithCustomToken(QString customToken);
    // Creates a guest account.
    Task<IdentitySession> signUpAnonymously();
    // The account behind an ID token.
    Task<IdentityLookup> lookup(QString idToken);

private:
    Task<Json> postJson(const QString &method, Json body);
    // Runs one POST within the limit and returns the answer's JSON object, or throws.
    Task<Json> send(QUrl url, QByteArray body, QByteArray contentType);
    qint64 expiryFrom(const Json &answer, const char *member) const;

    QString m_apiKey;
    QUrl m_identityToolkit;
    QUrl m_tokenRefresh;
    Clock &m_clock;
    QNetworkAccessManager m_network;
};
