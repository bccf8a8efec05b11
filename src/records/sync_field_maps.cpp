/*
 * Turns songs, setlists and notes into the JSON objects of their cloud documents and back, and
 * tells whether two versions of a song field differ in authored work. Songs run through the shared
 * field table: a field's getter yields a variant that fieldJson writes, and fieldValue reads the
 * same kind back for the setter. Setlists and notes name their keys by hand, so their writer and
 * reader must change together. Each reader first wraps the map in a FieldReader, which rejects
 * anything but an object, and takes the id and band from its arguments.
 */
#include "records/sync_field_maps.h"

#include "chart/chordpro/metadata_edits.h"
#include "records/decode_error.h"
#include "records/field_times.h"
#include "records/json_fields.h"
#include "records/song_fields.h"

#include <type_traits>
#include <variant>

namespace {

Json optionalText(const std::optional<QString> &value)
{
    return value ? Json(toStdString(*value)) : Json(nullptr);
}

Json optionalInteger(const std::optional<qint64> &value)
{
    return value ? Json(*value) : Json(nullptr);
}

// An empty field map with room for all its fields: an ordered map that grows copies every field
// it holds (a whole chart among them), its keys being constant.
Json fieldMapWithRoom(std::size_t fields)
{
    Json map = Json::object();
    map.get_ref<Json::object_t &>().reserve(fields);
    return map;
}

// Each count must match the keys its writer below assigns: five for a setlist, ten for a note. A
// key added without raising the count makes the map grow and copy what it already holds.
constexpr std::size_t kSetlistFieldCount = 5;
constexpr std::size_t kNoteFieldCount = 10;

// Reads one key of a field map; a missing key or null gives nothing.
class FieldReader {
public:
    // Keeps a reference, not a copy, so the map must outlive the reader and the pointers it hands
    // out.
    explicit FieldReader(const Json &fields) : m_fields(fields)
    {
        if (!fields.is_object())
            throw DecodeError(QStringLiteral("A field map must be an object"));
    }

    // Folds missing and null into one null pointer, so the typed readers below test once for
    // absence and type-check whatever is left.
    const Json *present(const char *key) const
    {
        const auto it = m_fields.find(key);
        return it == m_fields.end() || it->is_null() ? nullptr : &*it;
    }

    std::optional<QString> optionalText(const char *key) const
    {
        const Json *value = present(key);
        if (!value)
            return std::nullopt;
        if (!value->is_string())
            throw wrongType(key);
        return fromStdString(value->get<std::string>());
    }

    QString text(const char *key) const { return optionalText(key).value_or(QString()); }

    std::optional<qint64> optionalNumber(const char *key) const
    {
        const Json *value = present(key);
        if (!value)
            return std::nullopt;
        // Absence has already returned above, so an empty result here can only mean a value that
        // does not convert.
        const auto number = jsonTruncatedNumber(*value);
        if (!number)
            throw wrongType(key);
        return number;
    }

    bool boolean(const char *key) const
    {
        const Json *value = present(key);
        if (!value)
            return false;
        if (!value->is_boolean())
            throw wrongType(key);
        return value->get<bool>();
    }

    // Gives a null pointer for a value of the wrong type where the typed readers throw; tags or
    // entries that hold a string therefore read as an empty list.
    const Json *list(const char *key) const
    {
        const Json *value = present(key);
        return value && value->is_array() ? value : nullptr;
    }

private:
    static DecodeError wrongType(const char *key)
    {
        return DecodeError(QStringLiteral("Field %1 has the wrong type").arg(QLatin1String(key)));
    }

    const Json &m_fields;
};

QStringList tolerantTags(const FieldReader &reader, const char *key)
{
    QStringList tags;
    if (const Json *list = reader.list(key)) {
        // Elements are judged one by one and keep their order: ["rock", 5, "slow"] reads as rock
        // and slow.
        for (const Json &element : *list) {
            if (element.is_string())
                tags << fromStdString(element.get<std::string>());
        }
    }
    return tags;
}

std::vector<SetlistEntry> tolerantEntries(const FieldReader &reader)
{
    std::vector<SetlistEntry> entries;
    if (const Json *list = reader.list("entries")) {
        for (const Json &element : *list) {
            if (!element.is_object())
                continue;
            // The try sits inside the loop so that one failure costs one entry. Any exception
            // other than DecodeError still ends the whole read.
            try {
                entries.push_back(SetlistEntry::fromJson(element));
            } catch (const DecodeError &) {
                // A broken entry of a cloud document is dropped; the rest of the setlist stays.
            }
        }
    }
    return entries;
}

// A song field's value in a cloud document.
Json fieldJson(const SongField &field, const SongFieldValue &value)
{
    // The branch follows the alternative held, not the kind, so a getter must return the
    // alternative that belongs to its field's kind.
    return std::visit(
        [&field](const auto &held) -> Json {
            using Held = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<Held, QString>) {
                return toStdString(held);
            } else if constexpr (std::is_same_v<Held, std::optional<QString>>) {
                return optionalText(held);
            } else if constexpr (std::is_same_v<Held, std::optional<qint64>>) {
                return optionalInteger(held);
            } else if constexpr (std::is_same_v<Held, QStringList>) {
                Json tags = Json::array();
                for (const QString &tag : held)
                    tags.push_back(toStdString(tag));
                return tags;
            } else if constexpr (std::is_same_v<Held, bool>) {
                // The one place the kind matters: false is written as null for flagOrNull and as
                // false for flag, while true stays true for both. Reading needs no such split, as
                // boolean() takes null for false.
                return held || field.kind != SongFieldKind::flagOrNull ? Json(held) : Json(nullptr);
            } else if constexpr (std::is_same_v<Held, QDateTime>) {
                return timeToFieldMillis(held);
            } else {
                // Only the optional time is left for this branch; an alternative added to the
                // variant would land here too unless it gets a branch of its own.
                return held ? Json(timeToFieldMillis(*held)) : Json(nullptr);
            }
        },
        value);
}

// A song field read from a cloud document as its kind.
SongFieldValue fieldValue(const FieldReader &reader, const Json &fields, const SongField &field)
{
    // Each case must produce the alternative the field's setter expects. Times are looked up in
    // the map itself, the others through the reader.
    switch (field.kind) {
    case SongFieldKind::text:
    case SongFieldKind::textOrEmpty: return reader.text(field.wire);
    case SongFieldKind::optionalText: return reader.optionalText(field.wire);
    case SongFieldKind::optionalInteger: return reader.optionalNumber(field.wire);
    case SongFieldKind::tags: return tolerantTags(reader, field.wire);
    case SongFieldKind::flag:
    case SongFieldKind::flagOrNull: return reader.boolean(field.wire);
    case SongFieldKind::time: return fieldTime(fields, field.wire).value_or(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    case SongFieldKind::optionalTime: return fieldTime(fields, field.wire);
    }
    // Reached only by a value outside the enumerators, since every case above returns.
    throw DecodeError(QStringLiteral("Field %1 has no kind").arg(QLatin1String(field.wire)));
}

// Null becomes empty text, so a null chart and "" compare as the same chart; the empty optional is
// kept to mean a wrong type.
std::optional<QString> chartText(const Json &value)
{
    if (value.is_null())
        return QString();
    if (value.is_string())
        return fromStdString(value.get<std::string>());
    return std::nullopt;
}

} // namespace

Json songToFields(const Song &song)
{
    const std::vector<const SongField *> &wire = songWireFields();
    Json fields = fieldMapWithRoom(wire.size());
    // Keys go in by the table's wire order, which the ordered map keeps. The getter is called
    // unchecked, so every field in the wire list needs one, and a setter for the way back.
    for (const SongField *field : wire)
        fields[field->wire] = fieldJson(*field, field->get(song));
    return fields;
}

Song songFromFields(const QString &id, const QString &bandId, const Json &fields)
{
    const FieldReader reader(fields);
    Song::Fields song;
    // The wire fields leave out the key, so the id and band are set here and nothing in the
    // document can replace them.
    song.id = id;
    song.bandId = bandId;
    for (const SongField *field : songWireFields())
        field->set(song, fieldValue(reader, fields, *field));
    return Song(std::move(song));
}

Json setlistToFields(const Setlist &setlist)
{
    Json entries = Json::array();
    for (const SetlistEntry &entry : setlist.entries())
        entries.push_back(entry.toJson());
    Json fields = fieldMapWithRoom(kSetlistFieldCount);
    fields["name"] = toStdString(setlist.name());
    fields["entries"] = std::move(entries);
    fields["updatedAt"] = timeToFieldMillis(setlist.updatedAt());
    fields["updatedBy"] = toStdString(setlist.updatedBy());
    fields["deleted"] = setlist.deleted();
    return fields;
}

Setlist setlistFromFields(const QString &id, const QString &bandId, const Json &fields)
{
    const FieldReader reader(fields);
    return Setlist({
        .id = id,
        .bandId = bandId,
        .name = reader.text("name"),
        .entries = tolerantEntries(reader),
        .updatedAt = fieldsUpdatedAt(fields),
        .updatedBy = reader.text("updatedBy"),
        .deleted = reader.boolean("deleted"),
    });
}

Json noteToFields(const Note &note)
{
    Json fields = fieldMapWithRoom(kNoteFieldCount);
    fields["songId"] = toStdString(note.songId());
    fields["ownerUid"] = toStdString(note.memberId());
    fields["visibility"] = toStdString(noteVisibilityName(note.visibility()));
    fields["lineAnchor"] = optionalInteger(note.lineAnchor());
    fields["anchorText"] = optionalText(note.anchorText());
    fields["anchorOccurrence"] = note.anchorOccurrence();
    fields["body"] = toStdString(note.body());
    fields["updatedAt"] = timeToFieldMillis(note.updatedAt());
    fields["updatedBy"] = toStdString(note.updatedBy());
    fields["deleted"] = note.deleted();
    return fields;
}

Note noteFromFields(const QString &id, const QString &bandId, const Json &fields)
{
    const FieldReader reader(fields);
    const Json *visibility = reader.present("visibility");
    // Only the exact text "band" gives Band; a missing, mistyped or unknown visibility reads as
    // Private instead of throwing.
    const bool band = visibility && visibility->is_string() && visibility->get<std::string>() == "band";
    return Note({
        .id = id,
        .bandId = bandId,
        .songId = reader.text("songId"),
        .memberId = reader.text("ownerUid"),
        .visibility = band ? NoteVisibility::Band : NoteVisibility::Private,
        .lineAnchor = reader.optionalNumber("lineAnchor"),
        .anchorText = reader.optionalText("anchorText"),
        .anchorOccurrence = reader.optionalNumber("anchorOccurrence").value_or(0),
        .body = reader.text("body"),
        .updatedAt = fieldsUpdatedAt(fields),
        .updatedBy = reader.text("updatedBy"),
        .deleted = reader.boolean("deleted"),
    });
}

// Walks objects by key because equality of ordered maps also compares key order: {"a":1,"b":2} and
// {"b":2,"a":1} are equal here. With equal sizes and unique keys, finding each key of one side in
// the other is enough, with no lookup back.
bool jsonDeepEqual(const Json &a, const Json &b)
{
    if (a.is_object() && b.is_object()) {
        if (a.size() != b.size())
            return false;
        for (auto it = a.begin(); it != a.end(); ++it) {
            const auto other = b.find(it.key());
            if (other == b.end() || !jsonDeepEqual(it.value(), *other))
                return false;
        }
        return true;
    }
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!jsonDeepEqual(a[i], b[i]))
                return false;
        }
        return true;
    }
    // Scalars and pairs of different types end here. Numbers compare by value, so 1 equals 1.0,
    // while null does not equal "".
    return a == b;
}

// Only the chart body is reduced to its authored content before comparing. Going from null to ""
// is thus no change for a chart, but is one for any other field.
bool songWorkChanged(const QString &field, const Json &a, const Json &b)
{
    if (field != QLatin1String("chordproBody"))
        return !jsonDeepEqual(a, b);
    const auto chartA = chartText(a);
    const auto chartB = chartText(b);
    if (!chartA || !chartB)
        throw DecodeError(QStringLiteral("A chart body must be text or null"));
    return chartAuthoredContent(*chartA) != chartAuthoredContent(*chartB);
}
