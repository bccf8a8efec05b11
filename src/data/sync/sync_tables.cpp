/*
 * Adapts the songs, setlists and notes tables to one shared set of static functions, so that the
 * same sync code can work over each of them. A stored row becomes a record through fromRow and a
 * field map through toFields; a field map becomes a record again through fromFields, and values
 * turns that record into SQL arguments. The functions keep no state beyond the constant table
 * names.
 */
#include "data/sync/sync_tables.h"

#include "common/text.h"
#include "data/sqlite/note_rows.h"
#include "data/sqlite/setlist_rows.h"
#include "data/sqlite/song_rows.h"
#include "records/sync_field_maps.h"

const QString &SongSyncTable::name()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers that hold it.
    static const QString table = QStringLiteral("songs");
    return table;
}

const QString &SongSyncTable::columns()
{
    return song_rows::songColumns();
}

Song SongSyncTable::fromRow(const SongRow::Fields &row)
{
    return song_rows::songFrom(row);
}

SqlArgs SongSyncTable::values(const Song &song)
{
    // Bound by position: the order here has to match the column list that columns() returns, or
    // values land in the wrong columns.
    return song_rows::songValues(song);
}

Json SongSyncTable::toFields(const Song &song)
{
    return songToFields(song);
}

Song SongSyncTable::fromFields(const QString &id, const QString &bandId, const Json &fields)
{
    const Song song = songFromFields(id, bandId, fields);
    // The other fields stay as songFromFields set them. Because of this step, toFields on the
    // result need not give back the title and artist of the map passed in.
    return song.copyWith({.title = normalizeSingleLineText(song.title()), .artist = normalizeSingleLineText(song.artist())});
}

SongSyncState SongSyncTable::state(Song song, Json fields, std::optional<Json> base, bool pendingSync)
{
    // An absent base is passed on as absent, which is not the same as a base that is an empty
    // object.
    return SongSyncState(std::move(song), std::move(fields), std::move(base), pendingSync);
}

const QString &SetlistSyncTable::name()
{
    static const QString table = QStringLiteral("setlists");
    return table;
}

const QString &SetlistSyncTable::columns()
{
    return setlist_rows::setlistColumns();
}

Setlist SetlistSyncTable::fromRow(const SetlistRow::Fields &row)
{
    return setlist_rows::setlistFrom(row);
}

SqlArgs SetlistSyncTable::values(const Setlist &setlist)
{
    return setlist_rows::setlistValues(setlist);
}

Json SetlistSyncTable::toFields(const Setlist &setlist)
{
    return setlistToFields(setlist);
}

Setlist SetlistSyncTable::fromFields(const QString &id, const QString &bandId, const Json &fields)
{
    return setlistFromFields(id, bandId, fields);
}

SetlistSyncState SetlistSyncTable::state(Setlist setlist, Json fields, std::optional<Json> base, bool pendingSync)
{
    return SetlistSyncState(std::move(setlist), std::move(fields), std::move(base), pendingSync);
}

const QString &NoteSyncTable::name()
{
    static const QString table = QStringLiteral("notes");
    return table;
}

const QString &NoteSyncTable::columns()
{
    return note_rows::noteColumns();
}

Note NoteSyncTable::fromRow(const NoteRow::Fields &row)
{
    return note_rows::noteFrom(row);
}

SqlArgs NoteSyncTable::values(const Note &note)
{
    return note_rows::noteValues(note);
}

Json NoteSyncTable::toFields(const Note &note)
{
    return noteToFields(note);
}

Note NoteSyncTable::fromFields(const QString &id, const QString &bandId, const Json &fields)
{
    return noteFromFields(id, bandId, fields);
}

NoteSyncState NoteSyncTable::state(Note note, Json fields, std::optional<Json> base, bool pendingSync)
{
    return NoteSyncState(std::move(note), std::move(fields), std::move(base), pendingSync);
}
