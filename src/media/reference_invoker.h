#pragma once

#include "common/async/task.h"
#include "data/repository/local_audio_repository.h"
#include "media/reference_view.h"
#include "records/song_summary.h"
#include "records/targets/reference_target.h"

#include <QUrl>
#include <optional>
#include <vector>

class LocalAudioPlayerController;
class ReferencePlayerController;

// The three players a song's reference may sit in; the Spotify player may be missing.
struct ReferencePlayerSet {
    LocalAudioPlayerController &localAudio;
    ReferencePlayerController *spotify = nullptr;
    ReferencePlayerController &youtube;

    ReferencePlayerHolds holds() const;
    // YouTube, Spotify (when present), local audio: the order in which the transport and the
    // playback keys look for a player with a track.
    std::vector<ReferencePlayerController *> inKeyOrder() const;
    // The first of them with a track loaded, or none.
    ReferencePlayerController *activePlayer() const;
};

// The kind of link opened outside the application.
enum class ReferenceLink { spotify, youtube };
QString referenceLinkLabel(ReferenceLink link);

// The address a reference link opens outside: a Spotify track as "spotify:track:" with its
// 22-character id, else an https page on Spotify's host; a YouTube link as given when it is http
// or https. None for anything else: links come from band members and never name a local file or
// another application's scheme.
std::optional<QUrl> referenceLaunchAddress(ReferenceLink link, const QString &text);

// What a song's play keys and buttons do: act on the player that holds the song, else play its
// attached file or audio link here, else open its Spotify or YouTube link outside, in that order.
// Keeps no state; never fails towards the caller.
class ReferenceInvoker {
public:
    ReferenceInvoker(ReferencePlayerSet players, LocalAudioRepository &repository);

    ReferencePlayerSet players() const { return m_players; }

    // Space: the song's reference played or paused.
    Task<> toggleReference(ReferenceView view, SongSummary song);
    // Shift+Space: the song's next reference source; nothing with a single one.
    Task<> toggleSecondaryReference(ReferenceView view, SongSummary song);
    Task<> toggleLocalAudio(ReferenceView view, SongSummary song);
    Task<> playSpotifyTrack(ReferenceView view, SongSummary song);
    Task<> playYoutubeVideo(ReferenceView view, SongSummary song);
    Task<> openReferenceLink(ReferenceView view, ReferenceLink link, QString text);

private:
    Task<std::optional<LocalAudioRef>> localFileOf(QString songId);
    Task<> playLocalOrLink(ReferenceView view, SongSummary song, bool hasLocalFile, QString filePath, QString fileName);
    Task<> stopOthers();

    ReferencePlayerSet m_players;
    LocalAudioRepository &m_repository;
};
