#pragma once

#include "common/async/generation.h"
#include "common/async/single_flight.h"
#include "common/clock.h"
#include "common/observable/subscription.h"
#include "reference/players/reference_player_controller.h"

#include <QUrl>
#include <functional>
#include <memory>
#include <vector>

class DockedWebviewHost;
class SpotifyEmbedHost;
struct EmbedMessage;

enum class SpotifyPlaybackFailure { neverStarted, previewCeiling };

// Plays a Spotify track in Spotify's embed inside a docked web view. It watches that playback
// really starts (8 s after a play), tells a signed-out 30-second preview, and leads through a
// Spotify sign-in inside the embed, loading the track again afterwards. Every load and stop starts
// a new generation: a step of an older load ends without touching the player. Where the platform
// has no web view every load fails and the player stays empty.
class SpotifyPlayerController final : public ReferencePlayerController {
public:
    static constexpr std::chrono::seconds kLoadTimeout{20};
    static constexpr std::chrono::seconds kWatchdog{8};
    static constexpr std::chrono::seconds kLandingSettle{2};
    static constexpr std::chrono::seconds kReloadSettle{3};

    using WebviewFactory = std::function<std::unique_ptr<DockedWebviewHost>()>;
    struct Callbacks {
        // Playback did not start, or only a preview plays: at most once a load.
        std::function<void(SpotifyPlaybackFailure)> playbackUnavailable;
        // A link clicked inside the embed, to open outside the application.
        std::function<void(const QString &link)> openExternally;
    };

    SpotifyPlayerController(Clock &clock, WebviewFactory makeWebview);
    ~SpotifyPlayerController() override;

    void setCallbacks(Callbacks callbacks) { m_callbacks = std::move(callbacks); }

    // Puts the track into the embed; the link is handed out when the embed navigates away.
    Task<> load(std::optional<QString> link, QString songId, QString title, QString trackId);
    // Spotify's sign-in inside the embed; the loaded track comes back after it.
    Task<> openLogin();

    const std::optional<QString> &loadedSongId() const override { return m_loadedSongId; }
    const std::optional<QString> &title() const override { return m_title; }
    bool isPlaying() const override { return m_isPlaying; }
    bool isBuffering() const override { return m_isBuffering; }
    bool isSigningIn() const { return m_signingIn; }
    // The embed is up and holds a track: the mini player docks its view.
    bool hasSurface() const { return m_hostReady && m_loadedSongId.has_value(); }

    Task<> togglePlayPause() override;
    Task<> seek(std::chrono::milliseconds position) override;
    Task<> stop() override;

private:
    struct PendingTrack {
        std::optional<QString> link;
        QString songId;
        QString title;
        QString trackId;
    };

    Task<> ensureHostReady();
    Task<> startHost(std::shared_ptr<SpotifyEmbedHost> host);
    void onMessage(const QString &text);
    void onUpdate(const EmbedMessage &update);
    void onUrlChanged(const QString &address);
    void runScript(const QString &script);
    void armWatchdog();
    void trackPlaybackStart(bool buffering, std::chrono::milliseconds position);
    void reportUnavailable(SpotifyPlaybackFailure failure);
    void trackSignInNavigation(const QString &address);
    void onSignInSessionDurable();
    Task<> makeSessionDurable(std::shared_ptr<SpotifyEmbedHost> host);
    void reloadAfterSignIn();
    void failLoad();
    void clearSignInTracking();

    Clock &m_clock;
    WebviewFactory m_makeWebview;
    Callbacks m_callbacks;
    std::optional<QString> m_loadedSongId;
    std::optional<QString> m_title;
    std::optional<QString> m_trackId;
    std::optional<QString> m_linkUrl;
    std::optional<QUrl> m_playerUrl;
    // Shared: a stop disposes of it while a step of an older load may still hold it.
    std::shared_ptr<SpotifyEmbedHost> m_host;
    bool m_hostReady = false;
    std::unique_ptr<SingleFlight<void>> m_hostStart;
    std::vector<Subscription> m_hostSubscriptions;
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
