#pragma once

#include "common/json.h"
#include "data/db/row_record.h"
#include "data/db/sql_value.h"
#include "data/repository/sync_entity_state.h"

#include <QString>
#include <optional>

// The three synced tables as the sync stores see them: the record columns (bound in record
// order, read by name like the sync columns), the row values of a record, and the
// conversions between records and field maps.

struct SongSyncTable {
    using Entity = Song;
    using State = SongSyncState;
    using Row = SongRow;
    static const QString &name();
    static const QString &columns();
    static Song fromRow(const SongRow::Fields &row);
    static SqlArgs values(const Song &song);
    static Json toFields(const Song &song);
    // Title and artist are made single-line, as every local write makes them.
    static Song fromFields(const QString &id, const QString &bandId, const Json &fields);
    static State state(Song song, Json fields, std::optional<Json> base, bool pendingSync);
};

struct SetlistSyncTable {
    using Entity = Setlist;
    using State = SetlistSyncState;
    using Row = SetlistRow;
    static const QString &name();
    static const QString &columns();
    static Setlist fromRow(const SetlistRow::Fields &row);
    static SqlArgs values(const Setlist &setlist);
    static Json toFields(const Setlist &setlist);
    static Setlist fromFields(const QString &id, const QString &bandId, const Json &fields);
    static State state(Setlist setlist, Json fields, std::optional<Json> base, bool pendingSync);
};

struct NoteSyncTable {
    using Entity = Note;
    using State = NoteSyncState;
    using Row = NoteRow;
    static const QString &name();
    static const QString &columns();
    static Note fromRow(const NoteRow::Fields &row);
    static SqlArgs values(const Note &note);
    static Json toFields(const Note &note);
    static Note fromFields(const QString &id, const QString &bandId, const Json &fields);
    static State state(Note note, Json fields, std::optional<Json> base, bool pendingSync);
};
