#pragma once

#include "data/repository/entity_sync_store.h"

#include <QStringList>

// The note store counts and pushes only the signed-in user's notes (every owner's while
// signed out).
class NoteSyncStore : public EntitySyncStore<NoteSyncState> {
public:
    // The band-visible notes of other members that this device holds, trashed ones
    // included; empty while signed out.
    virtual Task<QStringList> cachedBandNoteIds(QString bandId) = 0;
};
