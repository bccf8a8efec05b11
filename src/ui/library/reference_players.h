#pragma once

#include "db/records/song_summary.h"

#include <QString>
#include <vector>

// The reference players as the library pages drive them: a song's reference played or paused,
// its next source, its video, or whichever player holds a track.
class ReferencePlayers {
public:
    virtual ~ReferencePlayers() = default;

    // A song's audio URL is stored as typed and reaches band members' devices: a player plays it
    // only when it is an http or https address, and refuses every other scheme (file:, custom
    // handlers) without opening anything.
    virtual void toggleReference(const SongSummary &song) = 0;
    virtual void toggleSecondaryReference(const SongSummary &song) = 0;
    virtual void playYoutubeVideo(const SongSummary &song) = 0;
    // Play or pause of the player that holds a track, if any.
    virtual void togglePlayingTrack() = 0;
};

// Stands in until the players exist: remembers each call ("toggle:<song id>", "secondary:<id>",
// "video:<id>", "playing") and plays nothing.
class RecordingReferencePlayers final : public ReferencePlayers {
public:
    void toggleReference(const SongSummary &song) override { m_calls.push_back(QStringLiteral("toggle:") + song.id()); }
    void toggleSecondaryReference(const SongSummary &song) override { m_calls.push_back(QStringLiteral("secondary:") + song.id()); }
    void playYoutubeVideo(const SongSummary &song) override { m_calls.push_back(QStringLiteral("video:") + song.id()); }
    void togglePlayingTrack() override { m_calls.push_back(QStringLiteral("playing")); }

    const std::vector<QString> &calls() const { return m_calls; }

private:
    std::vector<QString> m_calls;
};
