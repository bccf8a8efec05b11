#pragma once

#include "common/json.h"
#include "records/note.h"
#include "records/setlist.h"
#include "records/song.h"

#include <QString>
#include <optional>

// The sync view of one local row: its record, the record's field map, and the sync base
// (the fields last agreed with the cloud; none for a row never synced).
template<typename Entity>
class SyncEntityState {
public:
    SyncEntityState(Entity entity, Json fields, std::optional<Json> base)
        : m_entity(std::move(entity)), m_fields(std::move(fields)), m_base(std::move(base))
    {
    }

    const QString &id() const { return m_entity.id(); }
    const Entity &entity() const { return m_entity; }
    const Json &fields() const & { return m_fields; }
    const std::optional<Json> &base() const & { return m_base; }
    // A state about to go hands its maps over instead of copying them.
    Json fields() && { return std::move(m_fields); }
    std::optional<Json> base() && { return std::move(m_base); }

private:
    Entity m_entity;
    Json m_fields;
    std::optional<Json> m_base;
};

// A row that also tells whether it still has local changes to push.
template<typename Entity>
class PendingSyncState : public SyncEntityState<Entity> {
public:
    PendingSyncState(Entity entity, Json fields, std::optional<Json> base, bool pendingSync)
        : SyncEntityState<Entity>(std::move(entity), std::move(fields), std::move(base)), m_pendingSync(pendingSync)
    {
    }

    bool pendingSync() const { return m_pendingSync; }

private:
    bool m_pendingSync;
};

using SongSyncState = PendingSyncState<Song>;
using SetlistSyncState = PendingSyncState<Setlist>;
using NoteSyncState = PendingSyncState<Note>;
