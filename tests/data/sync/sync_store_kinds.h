/*
 * Each struct bundles static members only, so a test templated over a kind can use songs, setlists
 * or notes without knowing which it has. A test takes the table name for its SQL, builds the store
 * with one shared set of arguments, and gets from localRow the id of the row it just wrote.
 */
#pragma once

#include "data/db/app_database.h"
#include "data/sqlite/sqlite_note_repository.h"
#include "data/sqlite/sqlite_setlist_repository.h"
#include "data/sqlite/sqlite_song_repository.h"
#include "data/sync/sqlite_note_sync_store.h"
#include "data/sync/sqlite_setlist_sync_store.h"
#include "data/sync/sqlite_song_sync_store.h"
#include "support/event_loop.h"

#include <memory>

// The three synced tables for tests that hold for every sync store: how to make the store
// and a local row written through the table's repository (pending, never synced).

struct SongKind {
    using Store = SqliteSongSyncStore;
    static QString table() { return QStringLiteral("songs"); }
    static std::unique_ptr<Store> store(AppDatabase &database, const Clock &clock, OwnerUidProvider owner)
    {
        return std::make_unique<Store>(database, clock, std::move(owner));
    }
    static QString localRow(AppDatabase &database, const Clock &clock, const QString &bandId)
    {
        // The repository gets an owner provider that names nobody, whichever owner the store under
        // test works for. It can be a local because awaitTask finishes the create before the
        // function returns.
        SqliteSongRepository songs(database, clock, [] { return std::optional<QString>(); });
        return awaitTask(songs.create({.bandId = bandId, .updatedBy = "u1", .details = {.title = "Title", .artist = "Artist"}})).id();
    }
};

struct SetlistKind {
    using Store = SqliteSetlistSyncStore;
    static QString table() { return QStringLiteral("setlists"); }
    // The owner provider is accepted and dropped because the setlist store takes none. Keeping the
    // parameter lets generic code call all three factories alike.
    static std::unique_ptr<Store> store(AppDatabase &database, const Clock &clock, OwnerUidProvider)
    {
        return std::make_unique<Store>(database, clock);
    }
    static QString localRow(AppDatabase &database, const Clock &clock, const QString &bandId)
    {
        SqliteSetlistRepository setlists(database, clock);
        return awaitTask(setlists.create(bandId, {SetlistEntry({.songId = "s1", .order = 0})}, "Friday", "u1")).id();
    }
};

struct NoteKind {
    using Store = SqliteNoteSyncStore;
    static QString table() { return QStringLiteral("notes"); }
    static std::unique_ptr<Store> store(AppDatabase &database, const Clock &clock, OwnerUidProvider owner)
    {
        return std::make_unique<Store>(database, clock, std::move(owner));
    }
    static QString localRow(AppDatabase &database, const Clock &clock, const QString &bandId)
    {
        SqliteNoteRepository notes(database, clock);
        // The note belongs to member u1, so a store working for another signed-in owner does not
        // count it among that owner's dirty notes.
        return awaitTask(notes.create({.bandId = bandId, .body = "Note", .memberId = "u1", .songId = "s1", .updatedBy = "u1"})).id();
    }
};
