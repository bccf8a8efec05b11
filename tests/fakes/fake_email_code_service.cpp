/*
 * Serves the send and verify paths over HTTP, linked by a count of tries for each address: a send
 * opens the count, wrong codes use it up and the right code closes it. A planted answer comes
 * before the body is read and leaves the counts alone. The handlers keep a pointer to this object,
 * so it must outlive the requests of any server given to serveOn.
 */
#include "fakes/fake_email_code_service.h"

#include "common/json.h"

FakeEmailCodeService::FakeEmailCodeService(Clock *clock)
    : customTokenFor([](const QString &email) { return QStringLiteral("custom:") + email; }), server(clock)
{
    serveOn(server);
}

void FakeEmailCodeService::serveOn(FakeHttpServer &other)
{
    const auto jsonOf = [](const FakeHttpRequest &request) {
        const Json json = Json::parse(request.body.toStdString(), nullptr, false);
        return json.is_object() ? json : Json::object();
    };
    other.route("POST", QStringLiteral("/auth/email-code/send"), [this, jsonOf](const FakeHttpRequest &request) {
        if (sendAnswer)
            return *sendAnswer;
        const Json body = jsonOf(request);
        if (!body.contains("email") || !body["email"].is_string())
            return FakeHttpResponse{400, R"({"error": "invalid_email"})"};
        // A repeated send replaces the count, so the address has three tries again.
        m_triesLeft.insert(fromStdString(body["email"].get<std::string>()), 3);
        return FakeHttpResponse{200, QByteArray()};
    });
    other.route("POST", QStringLiteral("/auth/email-code/verify"), [this, jsonOf](const FakeHttpRequest &request) {
        if (verifyAnswer)
            return *verifyAnswer;
        const Json body = jsonOf(request);
        const QString email = body.contains("email") && body["email"].is_string() ? fromStdString(body["email"].get<std::string>()) : QString();
        if (!m_triesLeft.contains(email))
            return FakeHttpResponse{400, R"({"error": "code_expired"})"};
        if (body.value("code", std::string()) != toStdString(kCode)) {
            // Wrong codes answer 2, then 1 remaining; the third removes the address, after which
            // even the right code is answered with code_expired.
            const int left = --m_triesLeft[email];
            if (left <= 0) {
                m_triesLeft.remove(email);
                return FakeHttpResponse{400, R"({"error": "too_many_attempts"})"};
            }
            return FakeHttpResponse{400, QByteArray::fromStdString(Json({{"error", "wrong_code"}, {"attemptsRemaining", left}}).dump())};
        }
        // A code works once.
        m_triesLeft.remove(email);
        return FakeHttpResponse{200, QByteArray::fromStdString(Json({{"customToken", toStdString(customTokenFor(email))}}).dump())};
    });
}
