#pragma once

#include "common/async/generation.h"
#include "common/async/single_flight.h"
#include "common/clock.h"
#include "common/observable/subscription.h"
#include "media/docked_webview_host.h"
#include "media/reference_player_controller.h"

#include <functional>
#include <memory>

class SpotifyEmbedHost;
struct SpotifyEmbedMessage;

// Why Spotify did not play the full track: playback never began, or only the 30-second preview plays.
enum class SpotifyPlaybackFailure { neverStarted, previewCeiling };

// Plays a Spotify track in the embed of a docked web view, made on the first load after a stop. It
// confirms that playback really advances (else it reports that it never started, once per load),
// recognises a signed-out 30-second preview, and leads a sign-in inside the embed, after which the
// track loads again. Where the host cannot start, a load is logged and the player stays empty.
class SpotifyPlayerController final : public ReferencePlayerController {
public:
    static constexpr std::chrono::seconds kLoadTimeout{20};
    static constexpr std::chrono::seconds kWatchdog{8};
    static constexpr std::chrono::seconds kLandingSettle{2};
    static constexpr std::chrono::seconds kReloadSettle{3};

    SpotifyPlayerController(Clock &clock, WebviewHostFactory makeWebview);
    ~SpotifyPlayerController() override;

    // Puts the track into the embed; the link is what a navigation inside the embed hands out.
    Task<> load(std::optional<QString> link, QString songId, QString title, QString trackId);
    // Opens Spotify's sign-in page in the embed, keeping the track to load again afterwards.
    Task<> openLogin();
    // The embed's view while the host is ready and a track is loaded, else none.
    QWidget *buildEmbedSurface();

    const std::optional<QString> &loadedSongId() const override { return m_loadedSongId; }
    const std::optional<QString> &title() const override { return m_title; }
    bool isPlaying() const override { return m_isPlaying; }
    bool isBuffering() const override { return m_isBuffering; }
    // The embed shows Spotify's sign-in page, and docks larger.
    bool isSigningIn() const { return m_signingIn; }

    Task<> togglePlayPause() override;
    Task<> seek(std::chrono::milliseconds position) override;
    Task<> stop() override;

    // Installed by the application: a sign-in offer, and a link opened outside.
    std::function<void(SpotifyPlaybackFailure)> onPlaybackUnavailable;
    std::function<void(const QString &link)> onOpenExternally;

private:
    struct PendingTrack {
        std::optional<QString> link;
        QString songId;
        QString title;
        QString trackId;
    };

    Task<> ensureHostReady();
    Task<> startHost(std::shared_ptr<SpotifyEmbedHost> host);
    void runScript(const QString &script);
    void onMessage(const QString &text);
    void onUpdate(const SpotifyEmbedMessage &update);
    void onUrlChanged(const QString &address);
    void failLoad();
    void armWatchdog();
    void trackPlaybackStart(bool buffering, std::chrono::milliseconds position);
    void report(SpotifyPlaybackFailure failure);
    void trackSignInNavigation(const QString &address);
    void onSignInSessionDurable();
    Task<> makeSessionDurable(std::shared_ptr<SpotifyEmbedHost> host);
    void reloadAfterSignIn(PendingTrack track);
    void clearSignInTracking();

    Clock &m_clock;
    WebviewHostFactory m_makeWebview;
    std::optional<QString> m_loadedSongId;
    std::optional<QString> m_title;
    std::optional<QString> m_trackId;
    std::optional<QString> m_linkUrl;
    std::optional<QString> m_playerUrl;
    // Shared with the host's operations in flight, which a stop may outlast.
    std::shared_ptr<SpotifyEmbedHost> m_host;
    bool m_hostReady = false;
    std::unique_ptr<SingleFlight<void>> m_hostStart;
    Subscription m_messages;
    Subscription m_urlChanges;
    // Every load and stop moves it on; a step of an older load ends without touching the state.
    Generation m_generation;
    bool m_isPlaying = false;
    bool m_isBuffering = false;
    bool m_unavailableReported = false;
    bool m_playbackStarted = false;
    std::optional<std::chrono::milliseconds> m_lastPosition;
    bool m_userPaused = false;
    bool m_signingIn = false;
    std::optional<PendingTrack> m_pendingReload;
    bool m_landingSeen = false;
    bool m_cookiesDurable = false;
    bool m_reloadInProgress = false;
    TimerHandle m_loadTimer;
    TimerHandle m_watchdog;
    TimerHandle m_landingSettle;
    TimerHandle m_reloadSettle;
};
