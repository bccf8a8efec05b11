/*
 * Reads chosen text entries out of an oEmbed answer and builds the URL that asks for one.
 */
#include "metadata/o_embed_json.h"

#include "common/json.h"

std::optional<OEmbedTexts> oEmbedTexts(const QByteArray &body, std::initializer_list<const char *> names)
{
    // With exceptions turned off, a malformed body gives a discarded value, which the next check
    // turns into no result.
    const Json json = Json::parse(body.constBegin(), body.constEnd(), nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return std::nullopt;
    OEmbedTexts texts;
    for (const char *name : names) {
        const auto found = json.find(name);
        if (found == json.end() || found->is_null())
            continue;
        // One entry of the wrong type rejects the whole answer: {"title": 5} gives nothing, while
        // {"title": null} gives an empty map.
        if (!found->is_string())
            return std::nullopt;
        texts.emplace(QString::fromLatin1(name), QString::fromStdString(found->get<std::string>()));
    }
    return texts;
}

std::optional<QString> oEmbedText(const OEmbedTexts &texts, const char *name)
{
    const auto found = texts.find(QString::fromLatin1(name));
    return found == texts.end() ? std::nullopt : std::optional<QString>(found->second);
}

QUrl oEmbedRequestUrl(QUrl endpoint, const QString &link, bool asJson)
{
    // Percent-encoding keeps the link inside its value: "&" becomes "%26", so a link cannot add
    // parameters of its own.
    QString query = QStringLiteral("url=") + QString::fromLatin1(QUrl::toPercentEncoding(link));
    if (asJson)
        query += QStringLiteral("&format=json");
    endpoint.setQuery(query, QUrl::StrictMode);
    return endpoint;
}
