#include "records/sync_field_maps.h"

#include "chart/chordpro/metadata_edits.h"
#include "records/decode_error.h"
#include "records/field_times.h"
#include "records/json_fields.h"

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

constexpr std::size_t kSongFieldCount = 16;
constexpr std::size_t kSetlistFieldCount = 5;
constexpr std::size_t kNoteFieldCount = 10;

// Reads one key of a field map; a missing key or null gives nothing.
class FieldReader {
public:
    explicit FieldReader(const Json &fields) : m_fields(fields)
    {
        if (!fields.is_object())
            throw DecodeError(QStringLiteral("A field map must be an object"));
    }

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

QStringList tolerantTags(const FieldReader &reader)
{
    QStringList tags;
    if (const Json *list = reader.list("tags")) {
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
            try {
                entries.push_back(SetlistEntry::fromJson(element));
            } catch (const DecodeError &) {
                // A broken entry of a cloud document is dropped; the rest of the setlist stays.
            }
        }
    }
    return entries;
}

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
    Json tags = Json::array();
    for (const QString &tag : song.tags())
        tags.push_back(toStdString(tag));
    Json fields = fieldMapWithRoom(kSongFieldCount);
    fields["title"] = toStdString(song.title());
    fields["artist"] = toStdString(song.artist());
    fields["songKey"] = optionalText(song.songKey());
    fields["tempo"] = optionalInteger(song.tempo());
    fields["tags"] = std::move(tags);
    fields["durationSeconds"] = optionalInteger(song.durationSeconds());
    fields["autoscrollSeconds"] = optionalInteger(song.autoscrollSeconds());
    fields["chordproBody"] = toStdString(song.chordproBody());
    fields["spotifyUrl"] = optionalText(song.spotifyUrl());
    fields["audioUrl"] = optionalText(song.audioUrl());
    fields["youtubeUrl"] = optionalText(song.youtubeUrl());
    fields["chartIsPdf"] = song.chartIsPdf() ? Json(true) : Json(nullptr);
    fields["updatedAt"] = timeToFieldMillis(song.updatedAt());
    fields["updatedBy"] = toStdString(song.updatedBy());
    fields["chartUpdatedAt"] = song.chartUpdatedAt() ? Json(timeToFieldMillis(*song.chartUpdatedAt())) : Json(nullptr);
    fields["deleted"] = song.deleted();
    return fields;
}

Song songFromFields(const QString &id, const QString &bandId, const Json &fields)
{
    const FieldReader reader(fields);
    return Song({
        .id = id,
        .bandId = bandId,
        .details = {.title = reader.text("title"),
                    .artist = reader.text("artist"),
                    .songKey = reader.optionalText("songKey"),
                    .tempo = reader.optionalNumber("tempo"),
                    .tags = tolerantTags(reader),
                    .chordproBody = reader.text("chordproBody"),
                    .spotifyUrl = reader.optionalText("spotifyUrl"),
                    .audioUrl = reader.optionalText("audioUrl"),
                    .youtubeUrl = reader.optionalText("youtubeUrl")},
        .durationSeconds = reader.optionalNumber("durationSeconds"),
        .autoscrollSeconds = reader.optionalNumber("autoscrollSeconds"),
        .chartIsPdf = reader.boolean("chartIsPdf"),
        .updatedAt = fieldsUpdatedAt(fields),
        .updatedBy = reader.text("updatedBy"),
        .chartUpdatedAt = fieldsAttributionAt(fields),
        .deleted = reader.boolean("deleted"),
    });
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
    return a == b;
}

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
