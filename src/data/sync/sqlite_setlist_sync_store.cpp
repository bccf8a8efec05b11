/*
 * Builds the setlist sync store and hands its purge on to the setlist repository it holds.
 */
#include "data/sync/sqlite_setlist_sync_store.h"

SqliteSetlistSyncStore::SqliteSetlistSyncStore(AppDatabase &database, const Clock &clock)
    : SqliteSyncStore(database, clock), m_setlists(database, clock)
{
}

SqliteSetlistSyncStore::~SqliteSetlistSyncStore() = default;

Task<> SqliteSetlistSyncStore::purge(QString id)
{
    return m_setlists.purge(std::move(id));
}
