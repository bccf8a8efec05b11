/*
 * Keeps accounts in memory and answers sign-ins, refreshes and lookups over HTTP. A sign-in
 * handler finds or creates an account, then hands it to session(), which issues an ID token and a
 * refresh token and records the uid behind both. Later requests travel back along those records:
 * refresh() from a refresh token, lookup() and account linking from an ID token. New uids and
 * tokens draw their numbers from the one counter m_next, so a number is not used twice.
 */
#include "fakes/fake_identity_service.h"

#include "fakes/json_text.h"
#include "fakes/unsigned_token.h"

namespace {

Json jsonObjectOf(const QByteArray &body)
{
    // With exceptions turned off, bad input gives a discarded value, which is no object either.
    // Malformed bodies are therefore treated like bodies without fields, and the handlers answer
    // with their own errors.
    const Json json = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    return json.is_object() ? json : Json::object();
}

Json bodyOf(const FakeHttpRequest &request)
{
    return jsonObjectOf(request.body);
}

FakeHttpResponse ok(const Json &json)
{
    return {200, QByteArray::fromStdString(json.dump())};
}

} // namespace

FakeHttpResponse identityError(int status, const QString &message)
{
    const Json json = {{"error", {{"code", status}, {"message", toStdString(message)}}}};
    return {status, QByteArray::fromStdString(json.dump())};
}

FakeIdentityService::FakeIdentityService(Clock *clock) : server(clock)
{
    // Wraps a handler so that the API key is checked first. A request with a wrong key changes no
    // account and uses up none of nextIdpAnswers.
    const auto keyed = [this](FakeHttpResponse (FakeIdentityService::*handler)(const FakeHttpRequest &)) {
        return [this, handler](const FakeHttpRequest &request) {
            if (request.query().queryItemValue(QStringLiteral("key")) != kApiKey)
                return identityError(400, QStringLiteral("API key not valid. Please pass a valid API key."));
            return (this->*handler)(request);
        };
    };
    server.route("POST", QStringLiteral("/v1/token"), keyed(&FakeIdentityService::refresh));
    server.route("POST", QStringLiteral("/v1/accounts:signInWithIdp"), keyed(&FakeIdentityService::signInWithIdp));
    server.route("POST", QStringLiteral("/v1/accounts:signInWithCustomToken"), keyed(&FakeIdentityService::signInWithCustomToken));
    server.route("POST", QStringLiteral("/v1/accounts:signUp"), keyed(&FakeIdentityService::signUp));
    server.route("POST", QStringLiteral("/v1/accounts:lookup"), keyed(&FakeIdentityService::lookup));
}

QString FakeIdentityService::addAccount(const Account &account)
{
    // An account with the same uid is replaced, and refresh tokens handed out for it earlier now
    // lead to the new data.
    m_accounts.insert(account.uid, account);
    const QString token = QStringLiteral("refresh-%1-%2").arg(account.uid).arg(++m_next);
    m_refreshTokens.insert(token, account.uid);
    return token;
}

FakeHttpResponse FakeIdentityService::session(const Account &account, const char *provider)
{
    // The counter in "n" makes the payload differ each time, so two sessions of one account get
    // separate ID tokens. With m_next at 4 and uid "u", the ID token carries 5 and the refresh
    // token is "refresh-u-6".
    const QString idToken = unsignedToken({{"user_id", toStdString(account.uid)},
                                           {"sub", toStdString(account.uid)},
                                           {"n", ++m_next},
                                           {"firebase", {{"sign_in_provider", provider}}}});
    m_idTokens.insert(idToken, account.uid);
    const QString refreshToken = QStringLiteral("refresh-%1-%2").arg(account.uid).arg(++m_next);
    m_refreshTokens.insert(refreshToken, account.uid);
    // The lifetime is only reported: nothing here ends a token after 3600 seconds.
    Json json = {{"localId", toStdString(account.uid)}, {"idToken", toStdString(idToken)},
                 {"refreshToken", toStdString(refreshToken)}, {"expiresIn", "3600"}};
    // An empty address or name is left out of the answer, not sent as an empty string.
    if (!account.email.isEmpty())
        json["email"] = toStdString(account.email);
    if (!account.displayName.isEmpty())
        json["displayName"] = toStdString(account.displayName);
    return ok(json);
}

FakeHttpResponse FakeIdentityService::refresh(const FakeHttpRequest &request)
{
    if (refreshAnswer)
        return *refreshAnswer;
    const QUrlQuery form = request.form();
    const QString uid = m_refreshTokens.value(form.queryItemValue(QStringLiteral("refresh_token"), QUrl::FullyDecoded));
    // An unknown or revoked token gives an empty uid, which the account check turns away. That
    // check must come before m_accounts[uid], since operator[] would create a missing account.
    if (form.queryItemValue(QStringLiteral("grant_type")) != QLatin1String("refresh_token") || !m_accounts.contains(uid))
        return identityError(400, QStringLiteral("INVALID_REFRESH_TOKEN"));
    const Account &account = m_accounts[uid];
    const Json answer = jsonObjectOf(session(account, account.anonymous ? "anonymous" : "google.com").body);
    // session() names its fields in camel case, while this endpoint answers in snake case, so the
    // values are moved over. The refresh token used for the request stays accepted beside the new
    // one.
    return ok({{"user_id", answer["localId"]}, {"id_token", answer["idToken"]}, {"refresh_token", answer["refreshToken"]},
               {"expires_in", "3600"}, {"token_type", "Bearer"}});
}

FakeHttpResponse FakeIdentityService::signInWithIdp(const FakeHttpRequest &request)
{
    // A scripted answer is used up before the body is read, so it also answers a malformed request
    // and leaves the accounts as they are.
    if (!nextIdpAnswers.isEmpty())
        return nextIdpAnswers.takeFirst();
    const Json body = bodyOf(request);
    // The credential is a form-encoded string inside the JSON body, and its id_token holds the
    // claims, so three layers are unpacked to reach the subject.
    const QUrlQuery credential(jsonText(body, "postBody"));
    const Json claims = unsignedTokenClaims(credential.queryItemValue(QStringLiteral("id_token"), QUrl::FullyDecoded));
    const QString subject = jsonText(claims, "sub");
    if (subject.isEmpty() || credential.queryItemValue(QStringLiteral("providerId")) != QLatin1String("google.com"))
        return identityError(400, QStringLiteral("INVALID_IDP_RESPONSE : bad Google ID token"));
    QString owner;
    // Looks for the account that already has this Google subject; owner stays empty if there is
    // none.
    for (const Account &account : std::as_const(m_accounts))
        if (account.googleSubject == subject)
            owner = account.uid;
    // An ID token in the body asks to link Google to that account instead of signing in. If
    // guest-uid-1 sends a subject that google-uid-2 has, it is refused; a subject that is free, or
    // already its own, goes through.
    if (body.contains("idToken")) {
        const std::optional<QString> linking = uidOfIdToken(jsonText(body, "idToken"));
        if (!linking)
            return identityError(400, QStringLiteral("INVALID_ID_TOKEN"));
        if (!owner.isEmpty() && owner != *linking) {
            // Asked for the credential back, the service refuses with a 200 that names the refusal
            // and carries the credential, without an account.
            if (body.value("returnIdpCredential", false))
                return ok({{"errorMessage", "FEDERATED_USER_ID_ALREADY_LINKED"}, {"providerId", "google.com"},
                           {"email", claims.value("email", "")}, {"oauthIdToken", toStdString(credential.queryItemValue(QStringLiteral("id_token")))}});
            return identityError(400, QStringLiteral("FEDERATED_USER_ID_ALREADY_LINKED"));
        }
        // Linking keeps the uid, so a guest becomes a Google account under the same uid.
        owner = *linking;
    } else if (owner.isEmpty()) {
        owner = QStringLiteral("google-uid-%1").arg(++m_next);
        m_accounts.insert(owner, {owner});
    }
    // owner is in m_accounts on each path here: found by the scan, confirmed by uidOfIdToken() or
    // just inserted. Indexing therefore creates nothing.
    Account &account = m_accounts[owner];
    account.anonymous = false;
    account.googleSubject = subject;
    account.email = jsonText(claims, "email");
    account.displayName = jsonText(claims, "name");
    return session(account, "google.com");
}

FakeHttpResponse FakeIdentityService::signInWithCustomToken(const FakeHttpRequest &request)
{
    // The e-mail code fake's custom tokens name the account's address after "custom:".
    const QString token = jsonText(bodyOf(request), "token");
    if (!token.startsWith(QLatin1String("custom:")))
        return identityError(400, QStringLiteral("INVALID_CUSTOM_TOKEN"));
    // 7 is the length of "custom:".
    const QString email = token.mid(7);
    QString owner;
    // Matching goes by address alone, so an account made by a Google sign-in is reused with its
    // uid and link. If several share the address, the last in uid order wins.
    for (const Account &account : std::as_const(m_accounts))
        if (account.email == email)
            owner = account.uid;
    if (owner.isEmpty()) {
        owner = QStringLiteral("email-uid-%1").arg(++m_next);
        m_accounts.insert(owner, {owner, false, QString(), email, QString(), true});
    }
    Account &account = m_accounts[owner];
    account.anonymous = false;
    account.customAuth = true;
    Json json = jsonObjectOf(session(account, "custom").body);
    // Like the real service, this answer names no account.
    json.erase("localId");
    json.erase("email");
    return ok(json);
}

FakeHttpResponse FakeIdentityService::signUp(const FakeHttpRequest &)
{
    const QString uid = QStringLiteral("guest-uid-%1").arg(++m_next);
    // Only the uid is given, so anonymous keeps its default of true and later refreshes also
    // report "anonymous".
    m_accounts.insert(uid, {uid});
    return session(m_accounts[uid], "anonymous");
}

FakeHttpResponse FakeIdentityService::lookup(const FakeHttpRequest &request)
{
    const std::optional<QString> uid = uidOfIdToken(jsonText(bodyOf(request), "idToken"));
    if (!uid)
        return identityError(400, QStringLiteral("INVALID_ID_TOKEN"));
    const Account &account = m_accounts[*uid];
    // As the real service: a provider entry for a linked Google sign-in only; an account made by a
    // custom token is marked so instead.
    Json user = {{"localId", toStdString(account.uid)}, {"providerUserInfo", Json::array()}};
    if (!account.email.isEmpty())
        user["email"] = toStdString(account.email);
    if (!account.displayName.isEmpty())
        user["displayName"] = toStdString(account.displayName);
    if (!account.googleSubject.isEmpty())
        user["providerUserInfo"].push_back({{"providerId", "google.com"}, {"rawId", toStdString(account.googleSubject)}});
    if (account.customAuth)
        user["customAuth"] = true;
    return ok({{"users", Json::array({user})}});
}

std::optional<QString> FakeIdentityService::uidOfIdToken(const QString &idToken) const
{
    const auto found = m_idTokens.find(idToken);
    // Requiring the account as well lets callers index m_accounts with the result without creating
    // an entry. Revoking refresh tokens does not affect ID tokens.
    if (found == m_idTokens.end() || !m_accounts.contains(*found))
        return std::nullopt;
    return *found;
}
