#include "db/json_codec.h"

#include "db/decode_error.h"

namespace {

Json parseArray(const QString &text, const char *what)
{
    Json json = Json::parse(toStdString(text), nullptr, false);
    if (json.is_discarded() || !json.is_array())
        throw DecodeError(QStringLiteral("The %1 column holds no JSON array").arg(QLatin1String(what)));
    return json;
}

} // namespace

QStringList JsonCodec::decodeTags(const QString &text)
{
    QStringList tags;
    for (const Json &element : parseArray(text, "tags")) {
        if (!element.is_string())
            throw DecodeError(QStringLiteral("A tag is no text"));
        tags << fromStdString(element.get<std::string>());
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
    for (const Json &element : parseArray(text, "entries"))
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
