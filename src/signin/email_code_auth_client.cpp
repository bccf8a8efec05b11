/*
 * Posts JSON to the two routes of the e-mail code service and turns each answer into a result or
 * an exception. send and verify build the bodies, while call adds the address, the token and the
 * time limit and sorts the answers. A refusal becomes an EmailCodeAuthException carrying the
 * service's error word, which friendlyMessage turns into a sentence; a 200 of the wrong shape is a
 * StateError.
 */
#include "signin/email_code_auth_client.h"

#include "common/errors.h"
#include "signin/http_exchange.h"

#include <QNetworkRequest>

// The text is built from m_error, since the parameter has been moved from by then; this relies on
// m_text being declared after it. It is stored because what() hands out a pointer into it.
EmailCodeAuthException::EmailCodeAuthException(int statusCode, QString error, std::optional<int> attemptsRemaining)
    : m_statusCode(statusCode), m_error(std::move(error)), m_attemptsRemaining(attemptsRemaining),
      m_text(QStringLiteral("EmailCodeAuthException(%1 %2)").arg(statusCode).arg(m_error).toUtf8())
{
}

QString EmailCodeAuthException::friendlyMessage() const
{
    // Kept out of the table because it carries a count: 1 gives "1 try left.", 3 gives "3 tries
    // left.", and no count leaves that part out.
    if (m_error == QLatin1String("wrong_code")) {
        if (!m_attemptsRemaining)
            return QStringLiteral("That code didn't match.");
        return QStringLiteral("That code didn't match. %1 %2 left.")
            .arg(*m_attemptsRemaining)
            .arg(*m_attemptsRemaining == 1 ? QStringLiteral("try") : QStringLiteral("tries"));
    }
    static const std::pair<QLatin1String, QLatin1String> texts[] = {
        {QLatin1String("invalid_email"), QLatin1String("Enter a valid email address.")},
        {QLatin1String("invalid_code_format"), QLatin1String("Enter the 6-digit code.")},
        {QLatin1String("code_expired"), QLatin1String("That code expired. Send a new one.")},
        {QLatin1String("too_many_attempts"), QLatin1String("Too many wrong tries - that code is no longer valid. Send a new one.")},
        {QLatin1String("rate_limited"), QLatin1String("Too many attempts - wait a bit and try again.")},
        {QLatin1String("email_unavailable"), QLatin1String("Email sign-in isn't available right now. Try again later.")},
        {QLatin1String("email_send_failed"), QLatin1String("Couldn't send the code. Try again.")},
        {QLatin1String("email_quota_exceeded"), QLatin1String("Sign-in email is temporarily unavailable. Try again in a few minutes.")},
        {QLatin1String("timeout"), QLatin1String("Server didn't respond in time - check your connection and try again.")},
    };
    for (const auto &[error, text] : texts)
        if (m_error == error)
            return text;
    // An error word outside the table is shown raw: status 500 with "unknown" reads "Server error
    // (500: unknown)".
    return QStringLiteral("Server error (%1: %2)").arg(m_statusCode).arg(m_error);
}

Task<> EmailCodeAuthClient::send(QString email)
{
    Json body = {{"email", toStdString(email)}};
    // The answer's content is not used; a refusal arrives as an exception.
    co_await call(QStringLiteral("/auth/email-code/send"), std::move(body), std::nullopt);
}

Task<QString> EmailCodeAuthClient::verify(std::optional<QString> guestIdToken, QString code, QString email)
{
    Json body = {{"email", toStdString(email)}, {"code", toStdString(code)}};
    const Json answer = co_await call(QStringLiteral("/auth/email-code/verify"), std::move(body), std::move(guestIdToken));
    const auto token = answer.find("customToken");
    // The type is checked too, so a number or null in this field ends as a StateError and not as
    // an exception of the JSON library.
    if (token == answer.end() || !token->is_string())
        throw StateError(QStringLiteral("e-mail code answer without a custom token"));
    co_return fromStdString(token->get<std::string>());
}

Task<Json> EmailCodeAuthClient::call(QString path, Json body, std::optional<QString> idToken)
{
    QUrl url = m_serviceBase;
    // Appended to the base's own path: a base ending in "/api" gives "/api/auth/email-code/send",
    // where setting the route alone would drop "/api".
    url.setPath(url.path() + path);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    if (idToken)
        request.setRawHeader("Authorization", "Bearer " + idToken->toUtf8());
    HttpAnswer reply;
    try {
        reply = co_await postWithin(m_network, request, QByteArray::fromStdString(body.dump()), m_clock, kCallLimit);
    } catch (const TimeoutError &) {
        // Status 0, as no HTTP answer came.
        throw EmailCodeAuthException(0, QStringLiteral("timeout"), std::nullopt);
    }
    // Parsing does not throw: malformed text gives a discarded value, which is not an object. An
    // empty body counts as an empty object, so an empty 200 is enough for send, while verify then
    // misses its token.
    const Json answer = reply.body.isEmpty()
        ? Json::object()
        : Json::parse(reply.body.constData(), reply.body.constData() + reply.body.size(), nullptr, false);
    if (reply.status == 200) {
        if (!answer.is_object())
            throw StateError(QStringLiteral("e-mail code answer is not a JSON object"));
        co_return answer;
    }
    // An error page that is not JSON becomes an empty object here, so the exception keeps the
    // status and reads "unknown".
    const Json details = answer.is_object() ? answer : Json::object();
    const auto error = details.find("error");
    const auto attempts = details.find("attemptsRemaining");
    throw EmailCodeAuthException(
        reply.status, error != details.end() && error->is_string() ? fromStdString(error->get<std::string>()) : QStringLiteral("unknown"),
        attempts != details.end() && attempts->is_number_integer() ? std::optional<int>(attempts->get<int>()) : std::nullopt);
}
