/*
 * Signs the user in with Google through the system browser and hands back Google's ID token. Fresh
 * codes are made for an attempt, a browser redirect to a local port delivers an authorization
 * code, and that code is then traded for the token. Only the hash of the verifier passes through
 * the browser; the verifier itself is first sent with the token request. The port comes back with
 * the redirect, because both requests must name the same redirect address.
 */
#include "signin/google_loopback_sign_in.h"

#include "common/errors.h"
#include "common/json.h"
#include "common/log.h"
#include "signin/form_encoding.h"
#include "signin/http_exchange.h"
#include "signin/sign_in_cancellation.h"

#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QRandomGenerator>
#include <QUrlQuery>
#include <memory>

namespace {

// These 66 characters need no percent-encoding, so the codes read the same in a query, in a form
// and when compared.
constexpr QLatin1String kUnreserved("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~");

QString secureRandomText(int length)
{
    QString text;
    text.reserve(length);
    // The bound is exclusive, so the index runs from 0 to 65. Each character adds about 6 bits:
    // roughly 387 for the 64-character verifier and 145 for the 24-character state.
    for (int i = 0; i < length; ++i)
        text.append(kUnreserved[QRandomGenerator::system()->bounded(int(kUnreserved.size()))]);
    return text;
}

} // namespace

PkceCodes PkceCodes::generate()
{
    // PKCE allows a verifier of 43 to 128 characters, so a changed length must stay in that range.
    const QString verifier = secureRandomText(64);
    return {verifier, challengeFor(verifier), secureRandomText(24)};
}

QString PkceCodes::challengeFor(const QString &verifier)
{
    // The 32 hash bytes make 44 base64 characters with one "=" at the end, so the challenge has
    // 43.
    return QString::fromLatin1(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString LoopbackGoogleSignIn::redirectAddress(quint16 port)
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

QString LoopbackGoogleSignIn::tokenExchangeFailedMessage(int status)
{
    return QStringLiteral("Google token exchange failed (HTTP %1)").arg(status);
}

Task<QString> LoopbackGoogleSignIn::idToken(SignInCancellation *cancellation)
{
    const PkceCodes codes = PkceCodes::generate();
    LoopbackRedirectRequest request;
    // Built only once the listener has its port, since the address must contain it. The codes are
    // captured by value, but the client is read through this object, which must outlive the wait.
    request.addressFor = [this, codes](quint16 port) {
        QUrl url = m_client.authorizationEndpoint;
        QUrlQuery query;
        query.setQueryItems({
            {QStringLiteral("client_id"), m_client.clientId},
            {QStringLiteral("redirect_uri"), redirectAddress(port)},
            {QStringLiteral("response_type"), QStringLiteral("code")},
            {QStringLiteral("scope"), QStringLiteral("openid email profile")},
            {QStringLiteral("code_challenge"), codes.challenge},
            {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
            {QStringLiteral("state"), codes.state},
            {QStringLiteral("prompt"), QStringLiteral("select_account")},
        });
        url.setQuery(query);
        return url;
    };
    // The state ties the answer to this attempt. An answer that carries only an error has no code
    // and fails here too.
    request.isValid = [state = codes.state](const LoopbackAnswer &answer) {
        return answer.params.contains(QStringLiteral("code")) && answer.params.value(QStringLiteral("state")) == state;
    };
    request.cancellation = cancellation;
    request.browserFailureText = QStringLiteral("Could not open the browser for Google sign-in");
    // With "error=access_denied" the text ends in "(access_denied)"; a wrong state without an
    // error parameter ends in "(bad state)".
    request.errorTextFor = [](const QMap<QString, QString> &params) {
        return QStringLiteral("Google sign-in was denied or invalid (%1)")
            .arg(params.value(QStringLiteral("error"), QStringLiteral("bad state")));
    };
    const LoopbackAnswer answer = co_await awaitLoopbackRedirect(std::move(request), m_openBrowser, m_clock);
    co_return co_await awaitCancelable(exchange(answer.params.value(QStringLiteral("code")), codes.verifier, answer.port, cancellation),
                                       cancellation, m_clock);
}

// The texts are taken by value because the coroutine's frame must own them while it is suspended.
Task<QString> LoopbackGoogleSignIn::exchange(QString code, QString verifier, quint16 port, SignInCancellation *cancellation)
{
    // A client for this attempt alone. Its request ends a moment after the caller's own limit,
    // so nothing of an abandoned exchange outlives it for long.
    auto network = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request(m_client.tokenEndpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    const QByteArray form = formEncoded({
        {QStringLiteral("client_id"), m_client.clientId},
        {QStringLiteral("client_secret"), m_client.clientSecret},
        {QStringLiteral("code"), code},
        {QStringLiteral("code_verifier"), verifier},
        {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
        {QStringLiteral("redirect_uri"), redirectAddress(port)},
    });
    const HttpAnswer reply = co_await postWithin(*network, request, form, m_clock,
                                                 kSignInExchangeLimit + std::chrono::seconds(1), cancellation);
    if (reply.status != 200) {
        logDebug(tokenExchangeFailedMessage(reply.status));
        throw StateError(tokenExchangeFailedMessage(reply.status));
    }
    // With exceptions off, a malformed body parses to a discarded value, which is not an object
    // and so ends in the same error. The member is looked for before it is read, because reading
    // an absent one from a constant object is undefined.
    const Json body = Json::parse(reply.body.constData(), reply.body.constData() + reply.body.size(), nullptr, false);
    if (!body.is_object() || !body.contains("id_token") || !body["id_token"].is_string())
        throw StateError(QStringLiteral("Google token exchange returned no id_token"));
    co_return fromStdString(body["id_token"].get<std::string>());
}
