#pragma once

#include "common/async/life_guard.h"
#include "common/observable/subscription.h"
#include "data/art/song_art_store.h"
#include "data/art/song_art_version.h"

#include <QHash>
#include <memory>

// Tells views when a song's art changes: watches the song_art rows and hands out one
// version per song, created on demand and kept for the service's life.
class SongArtService {
public:
    SongArtService(SongArtRepository &repository, DirectoryProvider directory);
    ~SongArtService();
    SongArtService(const SongArtService &) = delete;
    SongArtService &operator=(const SongArtService &) = delete;

    SongArtStore &store() { return m_store; }
    std::shared_ptr<SongArtVersion> versionFor(const QString &songId);
    void dispose();

private:
    void apply(const SongArtRefs &refs);
    static SongArtVersion::Value valueIn(const SongArtRefs &refs, const QString &songId);

    SongArtStore m_store;
    QHash<QString, std::shared_ptr<SongArtVersion>> m_versions;
    SongArtRefs m_currentRefs;
    WatchedPtr<SongArtRefs> m_watched;
    Subscription m_subscription;
    LifeGuard m_life;
};
