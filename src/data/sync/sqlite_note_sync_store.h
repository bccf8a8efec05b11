#pragma once

#include "data/repository/local_identity.h"
#include "data/repository/note_sync_store.h"
#include "data/sync/sqlite_sync_store.h"
#include "data/sync/sync_tables.h"

// The sync store of notes. While someone is signed in it pushes and counts only that user's
// notes (the owner is asked once per call, or once when a count stream is made); while
// nobody is, every note of the band.
class SqliteNoteSyncStore final : public SqliteSyncStore<NoteSyncTable, NoteSyncStore> {
public:
    SqliteNoteSyncStore(AppDatabase &database, const Clock &clock, OwnerUidProvider ownerUid);
    ~SqliteNoteSyncStore() override;

    // Removes the note row alone.
    Task<> purge(QString id) override;
    Task<QStringList> cachedBandNoteIds(QString bandId) override;

protected:
    std::optional<QString> pushOwner() const override { return m_ownerUid(); }

private:
    OwnerUidProvider m_ownerUid;
};
