#pragma once

#include "common/async/task.h"
#include "common/observable/broadcast.h"
#include "common/observable/value_holder.h"
#include "media/playback_progress.h"

#include <QString>
#include <optional>
#include <variant>
#include <vector>

// One kind of reference player, alive for the whole run. Listeners of changes() hear of a new
// loaded track, playing or buffering; position and duration change only through progress().
// Its operations never fail towards the caller: a failure ends in an empty player.
class ReferencePlayerController {
public:
    virtual ~ReferencePlayerController() = default;

    // The song whose reference is loaded; none while the player is empty.
    virtual const std::optional<QString> &loadedSongId() const = 0;
    virtual const std::optional<QString> &title() const = 0;
    virtual bool isPlaying() const = 0;
    // Starting or buffering: the transport shows a spinner instead of the play button.
    virtual bool isBuffering() const = 0;

    // Pause when playing, else resume.
    virtual Task<> togglePlayPause() = 0;
    virtual Task<> seek(std::chrono::milliseconds position) = 0;
    // Stop and unload.
    virtual Task<> stop() = 0;

    bool hasTrackLoaded() const { return loadedSongId().has_value(); }
    bool holdsSong(const QString &songId) const { return loadedSongId() == songId; }
    std::chrono::milliseconds position() const { return m_progress.value().position; }
    std::chrono::milliseconds duration() const { return m_progress.value().duration; }

    ValueHolder<PlaybackProgress> &progress() { return m_progress; }
    Broadcast<std::monostate> &changes() { return m_changes; }

protected:
    void notifyChanged() { m_changes.publish(std::monostate{}); }
    void setProgress(PlaybackProgress progress) { m_progress.set(progress); }

private:
    ValueHolder<PlaybackProgress> m_progress;
    Broadcast<std::monostate> m_changes;
};

// The first of the players with a track loaded, or none.
inline ReferencePlayerController *firstWithTrack(const std::vector<ReferencePlayerController *> &players)
{
    for (ReferencePlayerController *player : players) {
        if (player != nullptr && player->hasTrackLoaded())
            return player;
    }
    return nullptr;
}
