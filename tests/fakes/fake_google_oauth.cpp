/*
 * Plays both halves of an authorization-code sign-in with PKCE: consent() turns an authorization
 * request into a code, and token() exchanges that code for an unsigned ID token. The two meet in
 * m_grants, where the code leads to the challenge, redirect address and account it was issued for.
 * consent() has to run first, and a code is gone after one successful exchange.
 */
#include "fakes/fake_google_oauth.h"

#include "fakes/unsigned_token.h"

#include <QCryptographicHash>

FakeGoogleOAuth::FakeGoogleOAuth(Clock *clock) : server(clock)
{
    server.route("POST", QStringLiteral("/token"), [this](const FakeHttpRequest &request) { return token(request); });
}

QUrl FakeGoogleOAuth::consent(const QUrl &authorizationRequest, const GoogleAccount &account)
{
    const QUrlQuery asked(authorizationRequest);
    const QString code = QStringLiteral("code-%1").arg(++m_next);
    m_grants.insert(code, {asked.queryItemValue(QStringLiteral("code_challenge")),
                           asked.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded), account});
    QUrl back(asked.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
    back.setQuery(QUrlQuery{{QStringLiteral("code"), code},
                            {QStringLiteral("state"), asked.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded)},
                            {QStringLiteral("scope"), QStringLiteral("openid")}});
    return back;
}

FakeHttpResponse FakeGoogleOAuth::token(const FakeHttpRequest &request)
{
    // A preset answer skips the checks and leaves the grant in place, so the same code can still
    // be exchanged once tokenAnswer is reset.
    if (tokenAnswer)
        return *tokenAnswer;
    const QUrlQuery form = request.form();
    const auto field = [&form](const char *name) { return form.queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded); };
    const auto grant = m_grants.constFind(field("code"));
    const bool rightClient = field("client_id") == kClientId && field("client_secret") == kClientSecret;
    // The 32 digest bytes become 43 characters of URL-safe base64 without padding, the form in
    // which the challenge was sent.
    const QString challenge = QString::fromLatin1(QCryptographicHash::hash(field("code_verifier").toLatin1(), QCryptographicHash::Sha256)
                                                      .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    // The test for an unknown code stands before the comparisons that dereference grant.
    if (!rightClient || grant == m_grants.cend() || field("grant_type") != QLatin1String("authorization_code")
        || field("redirect_uri") != grant->redirectUri || challenge != grant->challenge)
        return {400, R"({"error": "invalid_grant"})"};
    const GoogleAccount &account = grant->account;
    const QString idToken = unsignedToken({{"iss", "https://accounts.google.com"},
                                           {"sub", toStdString(account.subject)},
                                           {"email", toStdString(account.email)},
                                           {"name", toStdString(account.name)}});
    // Removed last, because account refers into the grant. A refused attempt returns earlier and
    // leaves the code usable.
    m_grants.remove(field("code"));
    return {200, QByteArray::fromStdString(Json({{"id_token", toStdString(idToken)}, {"access_token", "access"}}).dump())};
}
