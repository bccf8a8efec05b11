#pragma once

#include "common/async/task.h"
#include "signin/loopback_redirect.h"

#include <QString>
#include <QUrl>

class Clock;
class SignInCancellation;

// The desktop OAuth client of Google sign-in and Google's two endpoints.
struct GoogleOAuthClient {
    QString clientId;
    QString clientSecret;
    QUrl authorizationEndpoint;
    QUrl tokenEndpoint;
};

// The PKCE values of one attempt (RFC 7636, S256).
struct PkceCodes {
    QString verifier;
    QString challenge;
    QString state;

    // A 64-character verifier and a 24-character state from the system's secure random source.
    static PkceCodes generate();
    // SHA-256 of the verifier's ASCII bytes in base64url without "=".
    static QString challengeFor(const QString &verifier);
};

// Google sign-in in the user's browser: the authorization-code flow for installed applications
// with a loopback redirect and PKCE. Every attempt gets a new verifier, state, port and HTTP client.
class LoopbackGoogleSignIn {
public:
    LoopbackGoogleSignIn(GoogleOAuthClient client, BrowserOpener openBrowser, Clock &clock)
        : m_client(std::move(client)), m_openBrowser(std::move(openBrowser)), m_clock(clock)
    {
    }

    // Google's ID token. The token request has 30 seconds and ends with the attempt's cancel.
    Task<QString> idToken(SignInCancellation *cancellation);

    // "http://127.0.0.1:" + port, the same text in both requests.
    static QString redirectAddress(quint16 port);
    static QString tokenExchangeFailedMessage(int status);

private:
    Task<QString> exchange(QString code, QString verifier, quint16 port, SignInCancellation *cancellation);

    GoogleOAuthClient m_client;
    BrowserOpener m_openBrowser;
    Clock &m_clock;
};
