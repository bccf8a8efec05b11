#pragma once

#include "records/song_summary.h"

#include <QString>
#include <vector>

class QWidget;

// The reference players as the library pages drive them: a song's reference played or paused,
// its next source, its video, or whichever player holds a track. The context is the page the
// action came from: its messages show there, and the action ends quietly when the page is gone.
class ReferencePlayers {
public:
    virtual ~ReferencePlayers() = default;

    // A song's audio URL is stored as typed and reaches band members' devices: a player plays it
    // only when it is an http or https address, and refuses every other scheme (file:, custom
    // handlers) without opening anything.
    virtual void toggleReference(QWidget *context, const SongSummary &song) = 0;
    virtual void toggleSecondaryReference(QWidget *context, const SongSummary &song) = 0;
    virtual void playYoutubeVideo(QWidget *context, const SongSummary &song) = 0;
    // Play or pause of the player that holds a track, if any.
    virtual void togglePlayingTrack() = 0;
    // The song's row of play buttons for a tile, or none where no players exist.
    virtual QWidget *tileControls(QWidget *context, const SongSummary &song, bool hasLocalAudio) = 0;
};

// Stands in where no players exist: remembers each call ("toggle:<song id>", "secondary:<id>",
// "video:<id>", "playing") and plays nothing.
class RecordingReferencePlayers final : public ReferencePlayers {
public:
    void toggleReference(QWidget *, const SongSummary &song) override { m_calls.push_back(QStringLiteral("toggle:") + song.id()); }
    void toggleSecondaryReference(QWidget *, const SongSummary &song) override { m_calls.push_back(QStringLiteral("secondary:") + song.id()); }
    void playYoutubeVideo(QWidget *, const SongSummary &song) override { m_calls.push_back(QStringLiteral("video:") + song.id()); }
    void togglePlayingTrack() override { m_calls.push_back(QStringLiteral("playing")); }
    QWidget *tileControls(QWidget *, const SongSummary &, bool) override { return nullptr; }

    const std::vector<QString> &calls() const { return m_calls; }

private:
    std::vector<QString> m_calls;
};
