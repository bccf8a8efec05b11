/*
 * Describes a song's columns in one table, from which the other lists are derived. Each row ties a
 * column name and wire name to a kind, a role and some flags, and rows backed by the record also
 * carry a getter and a setter. Generic code can thus walk the rows and move values through
 * SongFieldValue without naming fields. The derived lists hold pointers into the table, so its
 * rows must stay where they are.
 */
#include "records/song_fields.h"

#include <type_traits>

namespace {

using Kind = SongFieldKind;
using Role = SongFieldRole;

// A field's value by the record's getter; its place in the record, or in its details, to set.
template<auto Getter>
SongFieldValue valueOf(const Song &song)
{
    using Value = std::remove_cvref_t<decltype((song.*Getter)())>;
    // The alternative is chosen by the getter's exact type, so an optional field travels as an
    // optional even when it holds nothing.
    return SongFieldValue(std::in_place_type<Value>, (song.*Getter)());
}
// The value must hold exactly the member's type, or std::get throws std::bad_variant_access. A
// plain qint64 is not accepted for a std::optional<qint64> member such as durationSeconds.
template<auto Member>
void setRecordValue(Song::Fields &song, SongFieldValue value)
{
    using Value = std::remove_cvref_t<decltype(song.*Member)>;
    song.*Member = std::get<Value>(std::move(value));
}
// The same exact-type rule holds here, for members that sit one level deeper in the song's
// details.
template<auto Member>
void setDetailValue(Song::Fields &song, SongFieldValue value)
{
    using Value = std::remove_cvref_t<decltype(song.details.*Member)>;
    song.details.*Member = std::get<Value>(std::move(value));
}

// Named switches that let a table row state just the flags it turns on; those left out are off.
struct Flags {
    bool saved = false;
    bool listed = false;
    bool work = false;
};

// Getter and Member must name the same field. They are separate arguments, and a mismatched pair
// of equal type would compile and write one field's value into another.
template<auto Getter, auto Member>
SongField record(const char *column, const char *wire, Kind kind, Role role, Flags flags)
{
    // These values are positional and must follow the member order of SongField.
    return {column, wire, kind, role, flags.saved, flags.listed, flags.work, valueOf<Getter>, setRecordValue<Member>};
}
// Takes no role, because every member of SongDetails counts as content.
template<auto Getter, auto Member>
SongField detail(const char *column, const char *wire, Kind kind, Flags flags)
{
    return {column, wire, kind, Role::content, flags.saved, flags.listed, flags.work, valueOf<Getter>, setDetailValue<Member>};
}
// Song has no member for these columns, so no getter or setter is given. Code that walks
// songFields() must check the role before calling either.
SongField syncState(const char *column, Kind kind)
{
    return {column, "", kind, Role::syncState, false, false, false};
}

constexpr Flags kSaved{.saved = true};
constexpr Flags kSavedListed{.saved = true, .listed = true};

} // namespace

// Row order matters: songRecordFields keeps it, and songWireFields keeps it within each role, so
// moving a row can reorder both.
const std::vector<SongField> &songFields()
{
    using F = Song::Fields;
    using D = SongDetails;
    // Built once, on the first call, and const from then on, which keeps pointers to its rows
    // valid for the derived lists.
    static const std::vector<SongField> fields = {
        record<&Song::id, &F::id>("id", "", Kind::text, Role::key, {.listed = true}),
        record<&Song::bandId, &F::bandId>("band_id", "", Kind::text, Role::key, {}),
        detail<&Song::title, &D::title>("title", "title", Kind::text, kSavedListed),
        detail<&Song::artist, &D::artist>("artist", "artist", Kind::text, kSavedListed),
        detail<&Song::songKey, &D::songKey>("song_key", "songKey", Kind::optionalText, kSavedListed),
        detail<&Song::tempo, &D::tempo>("tempo", "tempo", Kind::optionalInteger, kSavedListed),
        detail<&Song::tags, &D::tags>("tags_json", "tags", Kind::tags, kSavedListed),
        record<&Song::durationSeconds, &F::durationSeconds>("duration_seconds", "durationSeconds", Kind::optionalInteger, Role::content,
                                                            kSavedListed),
        record<&Song::autoscrollSeconds, &F::autoscrollSeconds>("autoscroll_seconds", "autoscrollSeconds", Kind::optionalInteger,
                                                                Role::content, kSaved),
        detail<&Song::chordproBody, &D::chordproBody>("chordpro_body", "chordproBody", Kind::textOrEmpty, {.saved = true, .work = true}),
        detail<&Song::spotifyUrl, &D::spotifyUrl>("spotify_url", "spotifyUrl", Kind::optionalText, kSavedListed),
        detail<&Song::audioUrl, &D::audioUrl>("audio_url", "audioUrl", Kind::optionalText, kSavedListed),
        detail<&Song::youtubeUrl, &D::youtubeUrl>("youtube_url", "youtubeUrl", Kind::optionalText, kSavedListed),
        record<&Song::updatedAt, &F::updatedAt>("updated_at", "updatedAt", Kind::time, Role::lifecycle, kSavedListed),
        record<&Song::updatedBy, &F::updatedBy>("updated_by", "updatedBy", Kind::text, Role::lifecycle, kSaved),
        record<&Song::chartUpdatedAt, &F::chartUpdatedAt>("chart_updated_at", "chartUpdatedAt", Kind::optionalTime, Role::lifecycle,
                                                          kSaved),
        record<&Song::deleted, &F::deleted>("deleted", "deleted", Kind::flag, Role::lifecycle, {.work = true}),
        syncState("pending_sync", Kind::flag),
        syncState("synced_at", Kind::optionalTime),
        syncState("sync_base_json", Kind::optionalText),
        record<&Song::chartIsPdf, &F::chartIsPdf>("chart_is_pdf", "chartIsPdf", Kind::flagOrNull, Role::content, {.listed = true}),
    };
    return fields;
}

// Drops the three sync-state rows, so chart_is_pdf follows directly after deleted, and each row
// left has a getter and a setter.
const std::vector<const SongField *> &songRecordFields()
{
    static const std::vector<const SongField *> fields = [] {
        std::vector<const SongField *> record;
        // The loop must bind by reference; a copy would leave the stored pointers dangling.
        for (const SongField &field : songFields()) {
            if (field.role != Role::syncState)
                record.push_back(&field);
        }
        return record;
    }();
    return fields;
}

// Leaves out the key and sync-state rows, which have an empty wire name.
const std::vector<const SongField *> &songWireFields()
{
    static const std::vector<const SongField *> fields = [] {
        std::vector<const SongField *> wire;
        // One pass over the table per role puts all content before lifecycle: chartIsPdf, though
        // last in the table, comes after youtubeUrl and before updatedAt.
        for (Role role : {Role::content, Role::lifecycle}) {
            for (const SongField &field : songFields()) {
                if (field.role == role)
                    wire.push_back(&field);
            }
        }
        return wire;
    }();
    return fields;
}
