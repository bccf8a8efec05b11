/*
 * Converts setlist rows to and from JSON and tells breaks from songs. A break has no field of its
 * own: the prefix in its song id marks it, so it is stored and read like a song. Reading goes
 * through optionalField, which separates an absent value from a wrongly typed one.
 */
#include "records/setlist_entry.h"

#include "records/decode_error.h"
#include "records/json_fields.h"

namespace {

// The prefix is part of stored song ids; with another one, breaks already stored would read as
// songs.
const QString breakPrefix = QStringLiteral("break:");

// A missing key or null reads as no value; any other type than the expected fails.
template<typename Reader>
auto optionalField(const Json &json, const char *key, Reader read) -> decltype(read(json))
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return std::nullopt;
    // Null is already handled, so an empty result means a wrong type or an integer outside the
    // signed 64-bit range.
    auto value = read(*it);
    if (!value)
        throw DecodeError(QStringLiteral("Setlist entry field %1 has the wrong type").arg(QLatin1String(key)));
    return value;
}

} // namespace

SetlistEntry SetlistEntry::breakEntry(const QString &label, qint64 order)
{
    return SetlistEntry({.songId = breakPrefix + label, .order = order});
}

SetlistEntry SetlistEntry::fromJson(const Json &json)
{
    if (!json.is_object())
        throw DecodeError(QStringLiteral("Setlist entry is not an object"));
    const auto songId = optionalField(json, "songId", jsonText);
    const auto order = optionalField(json, "order", jsonInteger);
    // Absence is an error for these two alone; the overrides below may be missing or null.
    if (!songId || !order)
        throw DecodeError(QStringLiteral("Setlist entry lacks songId or order"));
    return SetlistEntry({
        .songId = *songId,
        .order = *order,
        .keyOverride = optionalField(json, "keyOverride", jsonText),
        .tempoOverride = optionalField(json, "tempoOverride", jsonInteger),
        .capoOverride = optionalField(json, "capoOverride", jsonInteger),
    });
}

bool SetlistEntry::isBreak() const
{
    // The match is case-sensitive, and a bare "break:" still counts as a break.
    return m.songId.startsWith(breakPrefix);
}

QString SetlistEntry::breakLabel() const
{
    // "break:Pause" gives "Pause".
    return isBreak() ? m.songId.mid(breakPrefix.size()) : QString();
}

SetlistEntry SetlistEntry::copyWith(const SetlistEntryChanges &changes) const
{
    // Unlike the other records, this copy is built field by field, so a field added to Fields must
    // be listed here too or copies lose it.
    return SetlistEntry({
        .songId = m.songId,
        .order = changedOr(changes.order, m.order),
        .keyOverride = changes.keyOverride.applyTo(m.keyOverride),
        .tempoOverride = changes.tempoOverride.applyTo(m.tempoOverride),
        .capoOverride = changes.capoOverride.applyTo(m.capoOverride),
    });
}

Json SetlistEntry::toJson() const
{
    Json json = Json::object();
    json["songId"] = toStdString(m.songId);
    json["order"] = m.order;
    // An unset override is left out instead of written as null; fromJson reads both the same way.
    if (m.keyOverride)
        json["keyOverride"] = toStdString(*m.keyOverride);
    if (m.tempoOverride)
        json["tempoOverride"] = *m.tempoOverride;
    if (m.capoOverride)
        json["capoOverride"] = *m.capoOverride;
    return json;
}
