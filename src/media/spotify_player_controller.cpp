/*
 * Runs a track through a web view and turns the page's messages and address changes into the
 * player's state. load() resets that state, readies the host and opens the served page; the page's
 * "ready" starts playback and the watchdog, and its updates drive progress and the checks for a
 * real start and for a preview. openLogin() hands address changes to the sign-in until a landing
 * has settled, and the kept track then goes through load() again. Because stop() can clear the
 * members during a wait, load() keeps its own host reference and checks m_generation after each
 * step.
 */
#include "media/spotify_player_controller.h"

#include "common/async/fire_and_forget.h"
#include "common/errors.h"
#include "common/log.h"
#include "media/spotify_embed_host.h"
#include "media/spotify_embed_message.h"
#include "media/webview_addresses.h"

using namespace std::chrono_literals;

namespace {

constexpr auto kConfirmedPosition = 1000ms;
// A length of 10 to 32 seconds is taken for a preview clip, one of 35 seconds or more for a full
// track that may halt at the 30-second ceiling. A length between them, such as 33 seconds,
// triggers neither check.
constexpr auto kPreviewClipShortest = 10s;
constexpr auto kPreviewClipLongest = 32s;
constexpr auto kPreviewCeiling = 30s;
constexpr auto kPreviewCeilingReach = 1500ms;
constexpr auto kFullTrackShortest = 35s;

// The position as a decimal number of seconds for the page's sqSeek.
QString secondsOf(std::chrono::milliseconds position)
{
    // QString::number always writes a decimal point, whatever the locale, so the script stays
    // valid: 83500 ms gives 83.5.
    return QString::number(double(position.count()) / 1000.0, 'g', 15);
}

// Host and script are taken by value so that both live in the coroutine while it waits, even if
// stop() drops m_host meanwhile.
Task<> runLogged(std::shared_ptr<SpotifyEmbedHost> host, QString script)
{
    try {
        co_await host->runScript(script);
    } catch (...) {
        logDebug(QStringLiteral("Spotify embed script ") + script + QStringLiteral(" failed: ") +
                 describeException(std::current_exception()));
    }
}

} // namespace

SpotifyPlayerController::SpotifyPlayerController(Clock &clock, WebviewHostFactory makeWebview)
    : m_clock(clock), m_makeWebview(std::move(makeWebview)), m_hostStart(std::make_unique<SingleFlight<void>>())
{
}

SpotifyPlayerController::~SpotifyPlayerController() = default;

Task<> SpotifyPlayerController::load(std::optional<QString> link, QString songId, QString title, QString trackId)
{
    const quint64 generation = m_generation.advance();
    m_loadedSongId = std::move(songId);
    m_title = std::move(title);
    // Copied, not moved, because the address and the failure log below still need trackId.
    m_trackId = trackId;
    m_linkUrl = std::move(link);
    m_isPlaying = false;
    m_isBuffering = true;
    m_unavailableReported = false;
    // From here address changes count as the player's again, no longer as steps of a sign-in.
    m_signingIn = false;
    m_pendingReload.reset();
    clearSignInTracking();
    m_watchdog.cancel();
    m_playbackStarted = false;
    m_lastPosition.reset();
    m_userPaused = false;
    setProgress({});
    notifyChanged();
    // Covers the whole way from here to the page's first "ready" or update, not just the awaits
    // below.
    m_loadTimer = m_clock.singleShot(kLoadTimeout, [this] { failLoad(); });

    bool failed = false;
    try {
        // A host left by an earlier load is used again; only stop() gives it up.
        if (!m_host)
            m_host = std::make_shared<SpotifyEmbedHost>(m_makeWebview());
        co_await ensureHostReady();
        if (!m_generation.isCurrent(generation))
            co_return;
        // Own reference for the remaining waits, as a stop() during one of them empties m_host.
        const std::shared_ptr<SpotifyEmbedHost> host = m_host;
        const QString page = co_await host->servePlayerPage();
        if (!m_generation.isCurrent(generation))
            co_return;
        // Kept exactly as loaded, because onUrlChanged() compares reported addresses with it to
        // tell the player page from a navigation.
        m_playerUrl = page + QStringLiteral("?uri=spotify:track:") + trackId;
        co_await host->loadUrl(*m_playerUrl);
        if (!m_generation.isCurrent(generation))
            co_return;
        notifyChanged();
    } catch (...) {
        logDebug(QStringLiteral("Failed to load Spotify track \"") + trackId + QStringLiteral("\": ") +
                 describeException(std::current_exception()));
        // The handler only notes the failure, since co_await is not allowed inside a catch block.
        failed = true;
    }
    // A failing older load leaves a newer one alone.
    if (failed && m_generation.isCurrent(generation))
        co_await stop();
}

Task<> SpotifyPlayerController::ensureHostReady()
{
    if (m_hostReady)
        co_return;
    // Concurrent loads share one start; a stop meanwhile forgets it.
    std::shared_ptr<SpotifyEmbedHost> host = m_host;
    Task<> starting = m_hostStart->run([this, host] { return startHost(host); });
    co_await starting;
}

Task<> SpotifyPlayerController::startHost(std::shared_ptr<SpotifyEmbedHost> host)
{
    co_await host->initialize();
    // A stop() during the start has dropped or replaced the host. Going on would subscribe to the
    // old one and mark the new one ready too early.
    if (host != m_host)
        co_return;
    m_messages = host->messages().subscribe([this](const QString &text) { onMessage(text); });
    m_urlChanges = host->urlChanges().subscribe([this](const QString &address) { onUrlChanged(address); });
    m_hostReady = true;
}

void SpotifyPlayerController::runScript(const QString &script)
{
    // Callers check m_hostReady first, as runLogged() uses the host without a null test.
    fireAndForget(runLogged(m_host, script), QStringLiteral("Spotify embed script"));
}

void SpotifyPlayerController::onMessage(const QString &text)
{
    const std::optional<SpotifyEmbedMessage> message = decodeSpotifyEmbedMessage(text);
    if (!message || !hasTrackLoaded())
        return;
    switch (message->type) {
    case SpotifyEmbedMessage::Type::ready:
        // The page has answered, so the load timeout gives way to the watchdog, which waits for
        // playback to advance.
        m_loadTimer.cancel();
        if (m_hostReady) {
            runScript(QStringLiteral("sqPlay()"));
            armWatchdog();
        }
        break;
    case SpotifyEmbedMessage::Type::update: onUpdate(*message); break;
    case SpotifyEmbedMessage::Type::error:
        logDebug(QStringLiteral("Spotify embed error: ") + message->code);
        if (message->code == QLatin1String("autoplay")) {
            // The browser wants a gesture: the track waits for the user's play.
            m_watchdog.cancel();
        } else {
            fireAndForget(stop(), QStringLiteral("Spotify stop"));
        }
        break;
    }
}

void SpotifyPlayerController::onUpdate(const SpotifyEmbedMessage &update)
{
    m_loadTimer.cancel();
    // An update without a length keeps the one already known, so the progress does not fall back
    // to zero.
    const std::chrono::milliseconds duration = update.duration > 0ms ? update.duration : this->duration();
    setProgress({update.position, duration});
    const bool playing = !update.paused;
    if (m_isPlaying != playing || m_isBuffering != update.buffering) {
        m_isPlaying = playing;
        m_isBuffering = update.buffering;
        notifyChanged();
    }
    // Playing again ends the user's pause, so a later pause that the user did not ask for can
    // count as the preview ceiling.
    if (playing)
        m_userPaused = false;
    trackPlaybackStart(update.buffering, update.position);
    if (duration >= kPreviewClipShortest && duration <= kPreviewClipLongest)
        report(SpotifyPlaybackFailure::previewCeiling);
    // A full-length track that pauses by itself close to 30 seconds has hit the preview limit. For
    // a 180-second track, a pause at 29.2 s is 0.8 s away and is reported; one at 31.6 s is 1.6 s
    // away and is not.
    if (update.paused && !m_userPaused && duration >= kFullTrackShortest &&
        std::chrono::abs(update.position - kPreviewCeiling) <= kPreviewCeilingReach)
        report(SpotifyPlaybackFailure::previewCeiling);
}

void SpotifyPlayerController::trackPlaybackStart(bool buffering, std::chrono::milliseconds position)
{
    if (m_playbackStarted)
        return;
    // Two rising positions prove playback before the one-second mark: 300 ms alone proves nothing,
    // but 450 ms after it does. A single update at 1200 ms is enough through the other test.
    const bool advanced = position > 0ms && m_lastPosition && position > *m_lastPosition;
    m_lastPosition = position;
    if (position > kConfirmedPosition || advanced) {
        m_playbackStarted = true;
        m_watchdog.cancel();
    } else if (buffering && m_watchdog.isScheduled()) {
        // Buffering earns a fresh 8 seconds, but only while the watchdog is pending; one that was
        // cancelled or has run out is not started again here.
        armWatchdog();
    }
}

void SpotifyPlayerController::armWatchdog()
{
    if (m_playbackStarted || m_signingIn || !hasTrackLoaded())
        return;
    m_watchdog = m_clock.singleShot(kWatchdog, [this] {
        m_watchdog = TimerHandle();
        // Checked again on expiry, as the state may have changed since the timer was armed.
        if (hasTrackLoaded() && !m_signingIn && !m_playbackStarted)
            report(SpotifyPlaybackFailure::neverStarted);
    });
}

void SpotifyPlayerController::report(SpotifyPlaybackFailure failure)
{
    if (m_unavailableReported)
        return;
    // Set before the callback, so nothing the callback sets off can report a second time. load()
    // and stop() clear it.
    m_unavailableReported = true;
    if (onPlaybackUnavailable)
        onPlaybackUnavailable(failure);
}

void SpotifyPlayerController::failLoad()
{
    // A known position or length shows that the embed did respond, and the track is then left
    // alone.
    if (hasTrackLoaded() && position() == 0ms && duration() == 0ms)
        fireAndForget(stop(), QStringLiteral("Spotify stop"));
}

Task<> SpotifyPlayerController::togglePlayPause()
{
    // During a sign-in the play button means "back to the track". Before the landing it reloads at
    // once, in the two-second settle it does nothing, and after it the reload goes ahead.
    if (m_signingIn && m_pendingReload) {
        // Within the settle after the sign-in reached the web player, its cookies are not yet kept.
        if (!(m_landingSeen && !m_cookiesDurable))
            reloadAfterSignIn(*m_pendingReload);
        co_return;
    }
    if (!hasTrackLoaded() || !m_hostReady || m_signingIn)
        co_return;
    if (m_isPlaying) {
        // Set before the pause is sent, so the paused update that follows is not mistaken for the
        // preview ceiling.
        m_userPaused = true;
        m_watchdog.cancel();
        runScript(QStringLiteral("sqPause()"));
    } else {
        m_userPaused = false;
        runScript(QStringLiteral("sqResume()"));
        armWatchdog();
    }
}

Task<> SpotifyPlayerController::seek(std::chrono::milliseconds position)
{
    if (!hasTrackLoaded() || !m_hostReady || m_signingIn)
        co_return;
    runScript(QStringLiteral("sqSeek(") + secondsOf(position) + QLatin1Char(')'));
    // Shows the new position at once instead of waiting for the page's next update.
    setProgress({position, duration()});
}

void SpotifyPlayerController::onUrlChanged(const QString &address)
{
    // Sign-in pages must be free to navigate, so they are not sent back to the player as below.
    if (m_signingIn) {
        trackSignInNavigation(address);
        return;
    }
    if (!hasTrackLoaded() || !m_playerUrl || address == *m_playerUrl || isNonNavigationUrl(address))
        return;
    // A link clicked inside the embed opens outside, and the embed returns to the player.
    fireAndForget(m_host->loadUrl(*m_playerUrl), QStringLiteral("Spotify player page"));
    // For three seconds after a sign-in's reload a navigation still returns to the player but
    // opens nothing outside. Otherwise the track's own link is preferred, and the clicked address
    // serves only when the load had none.
    if (!m_reloadInProgress && onOpenExternally)
        onOpenExternally(m_linkUrl.value_or(address));
}

Task<> SpotifyPlayerController::openLogin()
{
    if (!m_host || !m_hostReady)
        co_return;
    // Taken now because load() needs all of these values again once the sign-in is over.
    if (m_loadedSongId && m_title && m_trackId)
        m_pendingReload = PendingTrack{m_linkUrl, *m_loadedSongId, *m_title, *m_trackId};
    m_loadTimer.cancel();
    m_watchdog.cancel();
    clearSignInTracking();
    // Set before the page is opened, so its very first address change is already handled as part
    // of the sign-in.
    m_signingIn = true;
    m_isPlaying = false;
    m_isBuffering = false;
    setProgress({});
    notifyChanged();
    const std::shared_ptr<SpotifyEmbedHost> host = m_host;
    try {
        co_await host->openLogin();
    } catch (...) {
        logDebug(QStringLiteral("Spotify sign-in page failed: ") + describeException(std::current_exception()));
    }
}

void SpotifyPlayerController::trackSignInNavigation(const QString &address)
{
    // Once the settle has passed, further landings are ignored, so the cookies are handled once
    // per sign-in.
    if (m_cookiesDurable || !isSpotifyWebPlayerLanding(address))
        return;
    m_landingSeen = true;
    m_landingSettle = m_clock.singleShot(kLandingSettle, [this] { onSignInSessionDurable(); });
}

void SpotifyPlayerController::onSignInSessionDurable()
{
    m_landingSettle = TimerHandle();
    // Set before the cookies are converted. makeSessionDurable() only logs a failure, so a failed
    // conversion does not keep the track from loading again.
    m_cookiesDurable = true;
    fireAndForget(makeSessionDurable(m_host), QStringLiteral("Spotify session"));
    if (m_signingIn && m_pendingReload)
        reloadAfterSignIn(*m_pendingReload);
}

Task<> SpotifyPlayerController::makeSessionDurable(std::shared_ptr<SpotifyEmbedHost> host)
{
    // The host can be gone by the time the settle ends; the shared reference then keeps a present
    // one alive through the wait.
    if (!host)
        co_return;
    try {
        if (co_await host->makeSessionCookiesDurable() == 0)
            logDebug(QStringLiteral(
                "Spotify sign-in: no session cookies to make durable - the next app start will probably need another sign-in."));
    } catch (...) {
        logDebug(QStringLiteral("Spotify sign-in: could not persist the session: ") + describeException(std::current_exception()));
    }
}

// Takes the track by value because load() clears m_pendingReload, where it came from.
void SpotifyPlayerController::reloadAfterSignIn(PendingTrack track)
{
    m_reloadInProgress = true;
    m_reloadSettle = m_clock.singleShot(kReloadSettle, [this] {
        m_reloadSettle = TimerHandle();
        m_reloadInProgress = false;
    });
    fireAndForget(load(std::move(track.link), std::move(track.songId), std::move(track.title), std::move(track.trackId)),
                  QStringLiteral("Spotify reload"));
}

void SpotifyPlayerController::clearSignInTracking()
{
    // Without this, a landing from an earlier sign-in could still fire and end a new one too soon.
    m_landingSettle.cancel();
    m_landingSeen = false;
    m_cookiesDurable = false;
}

QWidget *SpotifyPlayerController::buildEmbedSurface()
{
    return m_hostReady && hasTrackLoaded() ? m_host->buildSurface() : nullptr;
}

Task<> SpotifyPlayerController::stop()
{
    // Makes every load that is still waiting end at its next generation check.
    m_generation.advance();
    m_loadTimer.cancel();
    m_watchdog.cancel();
    m_landingSettle.cancel();
    // With this timer gone nothing else would clear m_reloadInProgress, so it is reset by hand
    // below.
    m_reloadSettle.cancel();
    m_hostStart = std::make_unique<SingleFlight<void>>();
    // Subscriptions and host move into locals before the listeners are told. If a listener starts
    // a new load, that load sets up its own, and the releases and the dispose below touch only the
    // old ones.
    Subscription messages = std::move(m_messages);
    Subscription urlChanges = std::move(m_urlChanges);
    const std::shared_ptr<SpotifyEmbedHost> host = std::exchange(m_host, nullptr);
    m_hostReady = false;
    m_loadedSongId.reset();
    m_title.reset();
    m_trackId.reset();
    m_linkUrl.reset();
    m_playerUrl.reset();
    m_isPlaying = false;
    m_isBuffering = false;
    m_unavailableReported = false;
    m_playbackStarted = false;
    m_userPaused = false;
    m_signingIn = false;
    m_landingSeen = false;
    m_cookiesDurable = false;
    m_reloadInProgress = false;
    m_lastPosition.reset();
    m_pendingReload.reset();
    setProgress({});
    notifyChanged();
    messages.release();
    urlChanges.release();
    if (!host)
        co_return;
    try {
        co_await host->dispose();
    } catch (...) {
        logDebug(QStringLiteral("Spotify webview dispose failed: ") + describeException(std::current_exception()));
    }
}
