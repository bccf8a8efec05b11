/*
 * Calls the join service over HTTP and turns its JSON answers into result structs. The public
 * methods build a body and pass through call, which checks the address, sends the token, applies
 * the time and size limits and sorts successes from refusals. They then pick the fields they need
 * out of the returned object, and a missing one is a format error. The client keeps no state
 * between calls beyond its settings.
 */
#include "band/join_api_client.h"

#include "band/join_api_exception.h"
#include "common/errors.h"
#include "config/build_config.h"
#include "signin/http_exchange.h"

#include <QNetworkRequest>
#include <QStringDecoder>

namespace {

bool addressAllowed(const QUrl &base)
{
    if (!base.isValid() || base.host().isEmpty())
        return false;
    if (base.scheme() == QLatin1String("https"))
        return true;
    // The host is compared as text, so "localhost" does not pass even in a development build.
    return STAGEQUIRE_DEVELOPMENT_BUILD && base.scheme() == QLatin1String("http") && base.host() == QLatin1String("127.0.0.1");
}

// The answer's text in its declared character set, UTF-8 when it declares none (or an unknown one).
QString answerText(const HttpAnswer &answer)
{
    QByteArray charset;
    for (const QByteArray &part : answer.contentType.split(';')) {
        const QByteArray trimmed = part.trimmed();
        // For `application/json; charset="utf-8"` the second part is trimmed, loses the 8
        // characters of "charset=" and then its quotes, leaving utf-8. If several parts name a
        // charset, the last one wins.
        if (trimmed.toLower().startsWith("charset="))
            charset = trimmed.mid(8).replace('"', "");
    }
    QStringDecoder decoder(charset.isEmpty() ? "UTF-8" : charset.constData());
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(answer.body);
}

// An empty body reads as an empty object.
Json answerJson(const QString &text)
{
    return text.isEmpty() ? Json::object() : parseJson(text);
}

// A value that is not a string counts as absent, so callers see one case instead of two.
std::optional<QString> optionalText(const Json &object, const char *key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? std::optional(fromStdString(it->get<std::string>())) : std::nullopt;
}

QString requiredText(const Json &object, const char *key)
{
    std::optional<QString> text = optionalText(object, key);
    if (!text)
        throw FormatError(QStringLiteral("The join service's answer has no text \"%1\"").arg(QString::fromLatin1(key)));
    return *text;
}

JoinApiException refusalOf(const HttpAnswer &answer)
{
    Json object = Json::object();
    // The status matters more than the body here, so an unreadable body must not replace the
    // refusal with a parse error. A 502 with an HTML page still becomes a JoinApiException with
    // status 502 and error "unknown".
    try {
        object = answerJson(answerText(answer));
    } catch (const Json::exception &) {
        // Not JSON: read as an empty object.
    }
    // Valid JSON can still be a list or a number; it is then treated like an empty object.
    if (!object.is_object())
        object = Json::object();
    return JoinApiException(answer.status, optionalText(object, "error").value_or(QStringLiteral("unknown")), optionalText(object, "reason"),
                            optionalText(object, "bandName"));
}

QByteArray bodyOf(const Json &object)
{
    return QByteArray::fromStdString(object.dump());
}

} // namespace

// m_addressAllowed is worked out from m_base, because baseAddress has been moved from by then.
// This relies on m_base being declared before m_addressAllowed in the class.
JoinApiClient::JoinApiClient(QNetworkAccessManager &network, Clock &clock, QUrl baseAddress, QString clientVersion)
    : m_network(network), m_clock(clock), m_base(std::move(baseAddress)), m_clientVersion(std::move(clientVersion)),
      m_addressAllowed(addressAllowed(m_base))
{
}

// The coroutine uses this client's members after it resumes, so the client, the network manager
// and the clock must outlive the task. The parameters are taken by value so that they live in the
// coroutine and not with the caller.
Task<Json> JoinApiClient::call(QString path, QString idToken, bool post, QByteArray body)
{
    // Checked before the request is built, so no ID token is sent when the base address is not
    // allowed.
    if (!m_addressAllowed)
        throw StateError(QStringLiteral("The join service address must use https"));
    // The path is appended as text, which keeps a path in the base: "/api" and "/v1/join" give
    // "/api/v1/join".
    QNetworkRequest request(QUrl(m_base.toString() + path));
    request.setRawHeader("Authorization", "Bearer " + idToken.toUtf8());
    if (post)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // myBands is the only caller that does not post, so the header goes out with the bands list
    // alone.
    if (!post && !m_clientVersion.isEmpty())
        request.setRawHeader("X-SQ-Client", "linux/" + m_clientVersion.toUtf8());
    HttpAnswer answer;
    try {
        Task<HttpAnswer> exchange = sendCappedWithin(m_network, request, post ? std::optional(body) : std::nullopt, m_clock,
                                                     kCallLimit, HttpAnswerCap{kMaxAnswerBytes});
        answer = co_await exchange;
    } catch (const TimeoutError &) {
        // Only the time-out is translated, to status 0 because no answer came; other transport
        // errors pass through to the caller as they are.
        throw JoinApiException(0, QStringLiteral("timeout"));
    }
    if (answer.status != 200)
        throw refusalOf(answer);
    Json object = answerJson(answerText(answer));
    // An empty 200 body has become an empty object and passes. That is enough for renameBand and
    // deleteBand, while calls that need a field fail later in requiredText.
    if (!object.is_object())
        throw FormatError(QStringLiteral("The join service's answer is no JSON object"));
    co_return object;
}

Task<std::vector<JoinApiBand>> JoinApiClient::myBands(QString idToken)
{
    const Json answer = co_await call(QStringLiteral("/v1/me/bands"), std::move(idToken), false, {});
    std::vector<JoinApiBand> bands;
    const auto listed = answer.find("bands");
    // A missing or null list means no bands, but any other type that is not a list is an error.
    if (listed == answer.end() || listed->is_null())
        co_return bands;
    if (!listed->is_array())
        throw FormatError(QStringLiteral("The join service's \"bands\" is no list"));
    for (const Json &band : *listed) {
        if (!band.is_object())
            throw FormatError(QStringLiteral("The join service listed a band that is no object"));
        // One malformed band fails the whole call, so the caller gets the full list or an
        // exception, never a shortened list.
        bands.push_back({requiredText(band, "bandId"), requiredText(band, "name"), requiredText(band, "role"), requiredText(band, "bandCode")});
    }
    co_return bands;
}

Task<JoinApiJoinResult> JoinApiClient::join(QString code, QString displayName, QString idToken, std::optional<QString> previousIdToken)
{
    Json body = {{"code", toStdString(code)}, {"displayName", toStdString(displayName)}};
    // The key is left out entirely when there is no earlier token, instead of being sent as null.
    if (previousIdToken)
        body["previousIdToken"] = toStdString(*previousIdToken);
    // Not a coroutine itself: an optional parameter of a coroutine is destroyed twice by GCC 12.
    return postJoin(std::move(idToken), bodyOf(body));
}

Task<JoinApiJoinResult> JoinApiClient::postJoin(QString idToken, QByteArray body)
{
    const Json answer = co_await call(QStringLiteral("/v1/join"), std::move(idToken), true, std::move(body));
    co_return JoinApiJoinResult{requiredText(answer, "bandId"), requiredText(answer, "name"), requiredText(answer, "role")};
}

Task<JoinApiCreatedBand> JoinApiClient::createBand(QString bandId, QString displayName, QString idToken, QString bandName)
{
    const Json body = {{"bandId", toStdString(bandId)}, {"name", toStdString(bandName)}, {"displayName", toStdString(displayName)}};
    const Json answer = co_await call(QStringLiteral("/v1/bands"), std::move(idToken), true, bodyOf(body));
    co_return JoinApiCreatedBand{requiredText(answer, "bandId"), requiredText(answer, "code")};
}

Task<> JoinApiClient::renameBand(QString bandId, QString idToken, QString name)
{
    const Json body = {{"bandId", toStdString(bandId)}, {"name", toStdString(name)}};
    // The answer's content is dropped; a refusal still reaches the caller as an exception from
    // call.
    co_await call(QStringLiteral("/v1/bands/rename"), std::move(idToken), true, bodyOf(body));
}

Task<> JoinApiClient::deleteBand(QString bandId, QString idToken)
{
    const Json body = {{"bandId", toStdString(bandId)}};
    co_await call(QStringLiteral("/v1/bands/delete"), std::move(idToken), true, bodyOf(body));
}

Task<QString> JoinApiClient::rotateCode(QString bandId, QString idToken)
{
    const Json body = {{"bandId", toStdString(bandId)}};
    const Json answer = co_await call(QStringLiteral("/v1/rotate"), std::move(idToken), true, bodyOf(body));
    // An answer without "code" throws after the service has reported success, so this failure does
    // not show that the old code still stands.
    co_return requiredText(answer, "code");
}
