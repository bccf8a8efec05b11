#pragma once

#include "data/sqlite/sqlite_setlist_repository.h"
#include "data/sync/sqlite_sync_store.h"
#include "data/sync/sync_tables.h"

// The sync store of setlists. A purge goes through a setlist repository of its own, so it
// leaves a purge receipt as any purge does.
class SqliteSetlistSyncStore final : public SqliteSyncStore<SetlistSyncTable, SetlistSyncStore> {
public:
    SqliteSetlistSyncStore(AppDatabase &database, const Clock &clock);
    ~SqliteSetlistSyncStore() override;

    Task<> purge(QString id) override;

private:
    SqliteSetlistRepository m_setlists;
};
