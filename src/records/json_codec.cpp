/*
 * Translates JSON text columns to records and back. Arrays are read through parseArray, which
 * settles the outer shape, and the caller then checks or converts each element. Sync bases have a
 * quick path over raw bytes and a slower one over text, and both end in syncBaseObject, so they
 * accept the same top-level shape.
 */
#include "records/json_codec.h"

#include "common/plain_json.h"
#include "records/decode_error.h"

namespace {

Json parseArray(QByteArrayView utf8, const char *what)
{
    // With exceptions switched off, a syntax error comes back as a discarded value, so one test
    // covers bad JSON and a wrong outer type.
    Json json = Json::parse(utf8.begin(), utf8.end(), nullptr, false);
    if (json.is_discarded() || !json.is_array())
        throw DecodeError(QStringLiteral("The %1 column holds no JSON array").arg(QLatin1String(what)));
    return json;
}

Json syncBaseObject(Json base)
{
    if (!base.is_object())
        throw DecodeError(QStringLiteral("A stored sync base is not a JSON object"));
    return base;
}

} // namespace

QStringList JsonCodec::decodeTags(const QString &text)
{
    // The temporary byte array lives until the end of this statement, so the view stays valid for
    // the whole call.
    return decodeTagsUtf8(QByteArrayView(text.toUtf8()));
}

QStringList JsonCodec::decodeTagsUtf8(QByteArrayView utf8)
{
    QStringList tags;
    for (const Json &element : parseArray(utf8, "tags")) {
        if (!element.is_string())
            throw DecodeError(QStringLiteral("A tag is no text"));
        tags << fromStdString(element.get_ref<const std::string &>());
    }
    return tags;
}

QString JsonCodec::encodeTags(const QStringList &tags)
{
    Json json = Json::array();
    for (const QString &tag : tags)
        json.push_back(toStdString(tag));
    return compactJson(json);
}

std::vector<SetlistEntry> JsonCodec::decodeEntries(const QString &text)
{
    std::vector<SetlistEntry> entries;
    // The bytes need to live only while parseArray runs, because the Json it returns owns its
    // data.
    for (const Json &element : parseArray(QByteArrayView(text.toUtf8()), "entries"))
        entries.push_back(SetlistEntry::fromJson(element));
    return entries;
}

QString JsonCodec::encodeEntries(const std::vector<SetlistEntry> &entries)
{
    Json json = Json::array();
    for (const SetlistEntry &entry : entries)
        json.push_back(entry.toJson());
    return compactJson(json);
}

std::optional<Json> JsonCodec::decodeSyncBase(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    Json base;
    try {
        base = parseJson(*text);
    } catch (const Json::parse_error &) {
        // Turns the JSON library's own exception into the one error type that callers of this
        // codec handle.
        throw DecodeError(QStringLiteral("A stored sync base is not JSON"));
    }
    return syncBaseObject(std::move(base));
}

std::optional<Json> JsonCodec::decodeSyncBaseUtf8(std::optional<QByteArrayView> utf8)
{
    if (!utf8 || utf8->isEmpty())
        return std::nullopt;
    // An empty result from the quick reader is not yet an error; the text path below reads the
    // bytes again and decides.
    if (std::optional<Json> base = parsePlainJson(std::string_view(utf8->data(), std::size_t(utf8->size()))))
        return syncBaseObject(std::move(*base));
    // Malformed UTF-8 reads as it does through text, with replacement characters.
    return decodeSyncBase(QString::fromUtf8(*utf8));
}
