#pragma once

#include "common/async/generation.h"
#include "common/clock.h"
#include "common/observable/subscription.h"
#include "media/audio_backend.h"
#include "media/reference_player_controller.h"

#include <memory>
#include <vector>

// Plays a song's attached file or its audio link in the application. It is buffering from a play
// request until the first position report. A link that reports neither a position nor a duration
// within 15 seconds, or whose back end logs an error before either, is unloaded and stopped.
// Only http and https links are streamed: a band member's link never reaches a local file or
// another scheme's handler.
class LocalAudioPlayerController final : public ReferencePlayerController {
public:
    static constexpr std::chrono::seconds kUrlLoadTimeout{15};

    LocalAudioPlayerController(AudioBackend &backend, Clock &clock);
    ~LocalAudioPlayerController() override;

    // A file on this computer. The caller learns of a failure by the player being empty afterwards.
    Task<> play(QString filePath, QString songId, QString title);
    // An audio link; anything but http or https fails at once without reaching the back end.
    Task<> playUrl(QString url, QString songId, QString title);

    const std::optional<QString> &loadedSongId() const override { return m_loadedSongId; }
    const std::optional<QString> &title() const override { return m_title; }
    bool isPlaying() const override { return m_isPlaying; }
    bool isBuffering() const override { return m_isBuffering; }

    Task<> togglePlayPause() override;
    Task<> seek(std::chrono::milliseconds position) override;
    Task<> stop() override;

    // http and https links with a host.
    static bool isStreamableUrl(const QString &url);

private:
    Task<> start(QString failureText, QString songId, AudioSource source, QString title);
    AudioBackendPlayer &ensurePlayer();
    void onPosition(std::chrono::milliseconds position);
    void onDuration(std::chrono::milliseconds duration);
    void onCompleted();
    void failBufferedLoad();
    void clearLoadedState();
    Task<> stopBackend();

    AudioBackend &m_backend;
    Clock &m_clock;
    std::optional<QString> m_loadedSongId;
    std::optional<QString> m_title;
    bool m_isPlaying = false;
    bool m_isBuffering = false;
    std::unique_ptr<AudioBackendPlayer> m_player;
    std::vector<Subscription> m_playerSubscriptions;
    TimerHandle m_urlLoadTimer;
    // A failing play request of an older generation does not unload a newer track.
    Generation m_requests;
};

// Whether a back-end log line reads like a player error.
bool looksLikePlayerError(const QString &line);
