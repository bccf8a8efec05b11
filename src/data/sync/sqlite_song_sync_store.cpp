/*
 * Builds the song sync store, whose purge hands its single id to the song repository as a list.
 */
#include "data/sync/sqlite_song_sync_store.h"

SqliteSongSyncStore::SqliteSongSyncStore(AppDatabase &database, const Clock &clock, OwnerUidProvider ownerUid)
    : SqliteSyncStore(database, clock), m_songs(database, clock, std::move(ownerUid))
{
}

SqliteSongSyncStore::~SqliteSongSyncStore() = default;

Task<> SqliteSongSyncStore::purge(QString id)
{
    return m_songs.purgeMany({id});
}
