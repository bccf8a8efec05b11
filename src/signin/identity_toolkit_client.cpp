/*
 * Talks to the identity service and turns its JSON answers into sessions. Each sign-in builds a
 * body and passes it through postJson to send, while refresh calls send directly with a form. The
 * transport step adds the key, maps network failures and refusals to one exception type, and
 * returns only JSON objects. The callers then pick out members, and a missing required one raises
 * StateError instead.
 */
#include "signin/identity_toolkit_client.h"

#include "common/clock.h"
#include "common/errors.h"
#include "signin/form_encoding.h"
#include "signin/http_exchange.h"


namespace {

constexpr qint64 kDefaultLifetimeSeconds = 3600;

// An absent member or one that is not text throws, but an empty text passes. Contrast
// optionalText, which treats empty as absent.
QString requiredText(const Json &answer, const char *member)
{
    const auto found = answer.find(member);
    if (found == answer.end() || !found->is_string())
        throw StateError(QStringLiteral("identity answer without \"%1\"").arg(QLatin1String(member)));
    return fromStdString(found->get<std::string>());
}

// Because an empty text becomes absent, a profile built from it does not overwrite a known value
// in IdentitySession::withProfile.
std::optional<QString> optionalText(const Json &answer, const char *member)
{
    const auto found = answer.find(member);
    if (found == answer.end() || !found->is_string() || found->get<std::string>().empty())
        return std::nullopt;
    return fromStdString(found->get<std::string>());
}

// The service's refusal text: the part before the first " : " is the code, the rest the detail.
IdentityToolkitException refusal(const QString &message)
{
    // "A : b : c" splits at the first separator into code "A" and detail "b : c"; the 3 skips the
    // separator itself. Without a separator the whole text serves as both.
    const qsizetype split = message.indexOf(QLatin1String(" : "));
    if (split < 0)
        return IdentityToolkitException(message.trimmed(), message.trimmed());
    return IdentityToolkitException(message.left(split).trimmed(), message.mid(split + 3).trimmed());
}

} // namespace

// The base class is initialized first, so both texts are still intact when its message is made and
// are moved only afterwards.
IdentityToolkitException::IdentityToolkitException(QString code, QString message)
    : std::runtime_error(QStringLiteral("IdentityToolkitException(%1: %2)").arg(code, message).toStdString()),
      m_code(std::move(code)), m_message(std::move(message))
{
}

IdentityToolkitClient::IdentityToolkitClient(QString apiKey, QUrl identityToolkit, QUrl tokenRefresh, Clock &clock)
    : m_apiKey(std::move(apiKey)), m_identityToolkit(std::move(identityToolkit)), m_tokenRefresh(std::move(tokenRefresh)),
      m_clock(clock)
{
}

qint64 IdentityToolkitClient::expiryFrom(const Json &answer, const char *member) const
{
    // A number and a text holding a number both serve; anything else is an hour.
    const auto found = answer.find(member);
    qint64 seconds = kDefaultLifetimeSeconds;
    if (found != answer.end()) {
        bool ok = false;
        // A text such as "abc" leaves ok false and so keeps the default, as does a number with a
        // fraction. The comma expression sets ok for an integer before reading it.
        const qint64 parsed = found->is_string() ? fromStdString(found->get<std::string>()).toLongLong(&ok)
                              : found->is_number_integer() ? (ok = true, found->get<qint64>())
                                                           : 0;
        if (ok)
            seconds = parsed;
    }
    // Counted from the device's clock: at 1,000,000 ms a lifetime of 3600 seconds expires at
    // 4,600,000 ms.
    return m_clock.nowUtcMillis() + seconds * 1000;
}

// This endpoint names its members with underscores, unlike the others. No guest flag is given, so
// the session's constructor derives it from the new ID token. The refresh token is taken from the
// answer too, not carried over from the argument.
Task<IdentitySession> IdentityToolkitClient::refresh(QString refreshToken)
{
    const QByteArray form =
        formEncoded({{QStringLiteral("grant_type"), QStringLiteral("refresh_token")}, {QStringLiteral("refresh_token"), refreshToken}});
    const Json answer = co_await send(m_tokenRefresh, form, "application/x-www-form-urlencoded");
    co_return IdentitySession({requiredText(answer, "user_id"), requiredText(answer, "id_token"),
                               requiredText(answer, "refresh_token"), expiryFrom(answer, "expires_in")});
}

Task<IdentitySession> IdentityToolkitClient::signInWithGoogleIdToken(QString googleIdToken, std::optional<QString> linkToIdToken)
{
    const QByteArray credential =
        formEncoded({{QStringLiteral("id_token"), googleIdToken}, {QStringLiteral("providerId"), QStringLiteral("google.com")}});
    // The credential is itself form-encoded text inside the JSON body, so it is escaped as a form
    // first and as JSON afterwards.
    Json body = {{"postBody", credential.toStdString()},
                 {"requestUri", "http://localhost"},
                 {"returnSecureToken", true},
                 {"returnIdpCredential", true}};
    if (linkToIdToken)
        body["idToken"] = toStdString(*linkToIdToken);
    const Json answer = co_await postJson(QStringLiteral("accounts:signInWithIdp"), std::move(body));
    // The guest flag is set to false outright, so the token's claims are not consulted, even when
    // the credential was linked to a former guest.
    co_return IdentitySession({requiredText(answer, "localId"), requiredText(answer, "idToken"),
                               requiredText(answer, "refreshToken"), expiryFrom(answer, "expiresIn"), false,
                               optionalText(answer, "email"), optionalText(answer, "displayName"),
                               optionalText(answer, "photoUrl")});
}

Task<IdentitySession> IdentityToolkitClient::signInWithCustomToken(QString customToken)
{
    // Bodies are built before the co_await: g++ 12 cannot copy a braced list of literals into the frame.
    Json body = {{"token", toStdString(customToken)}, {"returnSecureToken", true}};
    const Json answer = co_await postJson(QStringLiteral("accounts:signInWithCustomToken"), std::move(body));
    const QString idToken = requiredText(answer, "idToken");
    const QString refreshToken = requiredText(answer, "refreshToken");
    // Fixed before the lookup, because the lifetime belongs to the first answer. Taken afterwards,
    // the expiry would come out later by as long as the lookup lasted, up to 30 seconds. If the
    // lookup throws, no session is returned.
    const qint64 expiry = expiryFrom(answer, "expiresIn");
    // The answer names no account: the server's lookup does, rather than the token's unverified claims.
    const IdentityLookup account = co_await lookup(idToken);
    co_return IdentitySession({account.userId, idToken, refreshToken, expiry, account.profile.isAnonymous,
                               account.profile.email, account.profile.displayName, account.profile.photoUrl});
}

Task<IdentitySession> IdentityToolkitClient::signUpAnonymously()
{
    Json body = {{"returnSecureToken", true}};
    const Json answer = co_await postJson(QStringLiteral("accounts:signUp"), std::move(body));
    // The guest flag is passed as true, so it does not depend on decoding the new token.
    co_return IdentitySession({requiredText(answer, "localId"), requiredText(answer, "idToken"),
                               requiredText(answer, "refreshToken"), expiryFrom(answer, "expiresIn"), true});
}

Task<IdentityLookup> IdentityToolkitClient::lookup(QString idToken)
{
    Json body = {{"idToken", toStdString(idToken)}};
    const Json answer = co_await postJson(QStringLiteral("accounts:lookup"), std::move(body));
    const auto users = answer.find("users");
    // The emptiness check must come before front(), which is undefined on an empty array.
    if (users == answer.end() || !users->is_array() || users->empty() || !users->front().is_object())
        throw StateError(QStringLiteral("identity answer without \"users\""));
    const Json &user = users->front();
    // A guest account has no sign-in provider linked; neither has an account of a custom token
    // (the e-mail code sign-in), which the service marks as such instead.
    const auto providers = user.find("providerUserInfo");
    const auto custom = user.find("customAuth");
    const bool customToken = custom != user.end() && custom->is_boolean() && custom->get<bool>();
    // A list that is absent, empty or not an array counts as no provider. With no provider,
    // customAuth true gives a full account, and customAuth false or absent gives a guest.
    const bool guest = (providers == user.end() || !providers->is_array() || providers->empty()) && !customToken;
    co_return IdentityLookup{requiredText(user, "localId"),
                             {guest, optionalText(user, "email"), optionalText(user, "displayName"),
                              optionalText(user, "photoUrl")}};
}

// The method name is held by reference, so a caller passing a temporary must await the task in the
// same expression, as the callers here do.
Task<Json> IdentityToolkitClient::postJson(const QString &method, Json body)
{
    QUrl url = m_identityToolkit;
    // A base path of "/v1" and the method "accounts:lookup" give "/v1/accounts:lookup". The base
    // is copied first, so the stored address stays unchanged for the next call.
    url.setPath(url.path() + QLatin1Char('/') + method);
    co_return co_await send(std::move(url), QByteArray::fromStdString(body.dump()), "application/json");
}

Task<Json> IdentityToolkitClient::send(QUrl url, QByteArray body, QByteArray contentType)
{
    // This replaces the whole query, so parameters already in the address would be lost.
    url.setQuery(QUrlQuery{{QStringLiteral("key"), m_apiKey}});
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    HttpAnswer reply;
    // A timeout and a broken connection get the same code, so callers can treat both as a network
    // failure and tell them apart only by the message.
    try {
        reply = co_await postWithin(m_network, request, std::move(body), m_clock, kRequestTimeLimit);
    } catch (const TimeoutError &) {
        throw IdentityToolkitException(QStringLiteral("network-request-failed"),
                                       QStringLiteral("No answer within %1 seconds").arg(kRequestTimeLimit.count()));
    } catch (const HttpTransportError &error) {
        throw IdentityToolkitException(QStringLiteral("network-request-failed"), QString::fromStdString(error.what()));
    }
    // An empty body stands for an empty object so that the status decides: with a 500 it ends as
    // the refusal "HTTP 500", not as a non-JSON answer. With a 200 it is returned, and the
    // caller's check for its members fails.
    const Json answer = reply.body.isEmpty()
        ? Json::object()
        : Json::parse(reply.body.constData(), reply.body.constData() + reply.body.size(), nullptr, false);
    if (!answer.is_object())
        throw IdentityToolkitException(QStringLiteral("network-request-failed"),
                                       QStringLiteral("Unexpected non-JSON response (HTTP %1)").arg(reply.status));
    if (reply.status == 200) {
        // A sign-in that asked for the provider's credential back is refused with a 200 whose
        // "errorMessage" names the refusal (a Google account that another account has), without
        // an account: that answer is the refusal.
        if (const auto refused = answer.find("errorMessage"); refused != answer.end() && refused->is_string() && !refused->get<std::string>().empty())
            throw refusal(fromStdString(refused->get<std::string>()));
        co_return answer;
    }
    // An error message of "A : b" replaces this text and gives code "A". Without one, "HTTP 503"
    // has no separator and becomes both code and message.
    QString message = QStringLiteral("HTTP %1").arg(reply.status);
    if (const auto error = answer.find("error"); error != answer.end() && error->is_object())
        if (const auto found = error->find("message"); found != error->end() && found->is_string())
            message = fromStdString(found->get<std::string>());
    throw refusal(message);
}
