#pragma once

#include "data/sqlite/sqlite_song_repository.h"
#include "data/sync/sqlite_sync_store.h"
#include "data/sync/sync_tables.h"

// The sync store of songs. A purge goes through a song repository of its own, so it leaves
// purge receipts and cascades to the song's notes as any purge does.
class SqliteSongSyncStore final : public SqliteSyncStore<SongSyncTable, SongSyncStore> {
public:
    SqliteSongSyncStore(AppDatabase &database, const Clock &clock, OwnerUidProvider ownerUid);
    ~SqliteSongSyncStore() override;

    Task<> purge(QString id) override;

private:
    SqliteSongRepository m_songs;
};
