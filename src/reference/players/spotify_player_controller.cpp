/*
 * Drives a Spotify embed through small scripts and listens to it through two subscriptions, page
 * messages and address changes. load() makes or reuses the host and opens the player page for the
 * track; the page's ready message then starts playback and the watchdog. Later updates set the
 * progress and decide whether playback really began or is only a preview. A sign-in borrows the
 * same view: address changes then count as sign-in steps, until the landing has settled and the
 * remembered track goes through load() again. stop() returns the player to its empty state and
 * disposes of the host.
 */
#include "reference/players/spotify_player_controller.h"

#include "common/async/fire_and_forget.h"
#include "common/errors.h"
#include "common/log.h"
#include "reference/players/docked_webview_host.h"
#include "reference/players/embed_messages.h"
#include "reference/players/spotify_embed_host.h"

using namespace std::chrono_literals;

namespace {

// Holds its own share of the host, so a stop() during the await cannot destroy the view under the
// running script. A failure ends in the log.
Task<> runEmbedScript(std::shared_ptr<SpotifyEmbedHost> host, QString script)
{
    try {
        Task<> running = host->webview().runScript(script);
        co_await running;
    } catch (...) {
        logDebug(QStringLiteral("Spotify embed script ") + script + QStringLiteral(" failed: ") + describeException(std::current_exception()));
    }
}

Task<> reloadEmbedPage(std::shared_ptr<SpotifyEmbedHost> host, QUrl address)
{
    try {
        Task<> loading = host->webview().loadUrl(address);
        co_await loading;
    } catch (...) {
        logDebug(QStringLiteral("Spotify player page reload failed: ") + describeException(std::current_exception()));
    }
}

} // namespace

SpotifyPlayerController::SpotifyPlayerController(Clock &clock, WebviewFactory makeWebview)
    : m_clock(clock), m_makeWebview(std::move(makeWebview))
{
}

SpotifyPlayerController::~SpotifyPlayerController() = default;

Task<> SpotifyPlayerController::load(std::optional<QString> link, QString songId, QString title, QString trackId)
{
    // Taken before the first await. After the awaits below the number is compared again, so a
    // newer load() or a stop() ends this run there.
    const quint64 generation = m_generation.advance();
    m_loadedSongId = std::move(songId);
    m_title = std::move(title);
    m_trackId = trackId;
    m_linkUrl = std::move(link);
    m_isPlaying = false;
    m_isBuffering = true;
    m_unavailableReported = false;
    m_signingIn = false;
    m_pendingReload.reset();
    clearSignInTracking();
    m_watchdog.cancel();
    m_playbackStarted = false;
    m_lastPosition.reset();
    m_userPaused = false;
    setProgress({});
    notifyChanged();
    // A ready or update message cancels this timer; after 20 s without either, failLoad() decides.
    m_loadTimer = m_clock.singleShot(kLoadTimeout, [this] { failLoad(); });

    bool failed = false;
    try {
        // Kept for later loads until stop() lets go of it. It is made inside the try, so a factory
        // that throws fails the load like an error of the view.
        if (!m_host)
            m_host = std::make_shared<SpotifyEmbedHost>(m_makeWebview());
        Task<> starting = ensureHostReady();
        co_await starting;
        if (!m_generation.isCurrent(generation))
            co_return;
        // The local share keeps the host alive through the awaits even when stop() clears m_host
        // meanwhile.
        const std::shared_ptr<SpotifyEmbedHost> host = m_host;
        Task<QUrl> serving = host->servePlayerPage();
        QUrl address = co_await serving;
        if (!m_generation.isCurrent(generation))
            co_return;
        address.setQuery(QStringLiteral("uri=spotify:track:") + QString::fromLatin1(QUrl::toPercentEncoding(trackId)), QUrl::StrictMode);
        // Stored before the page loads: onUrlChanged() compares against it, and with the previous
        // track's address still there it could take the new page for a clicked link.
        m_playerUrl = address;
        Task<> loading = host->webview().loadUrl(address);
        co_await loading;
        if (m_generation.isCurrent(generation))
            notifyChanged();
    } catch (...) {
        logDebug(QStringLiteral("Failed to load Spotify track \"") + trackId + QStringLiteral("\": ") + describeException(std::current_exception()));
        // A catch block cannot contain co_await, so the failure is only noted here and the stop
        // follows below. A load that was replaced meanwhile leaves the player to its successor.
        failed = true;
    }
    if (failed && m_generation.isCurrent(generation)) {
        Task<> stopping = stop();
        co_await stopping;
    }
}

// Overlapping loads share one start of the host through the SingleFlight; once m_hostReady is set,
// later loads pass straight through.
Task<> SpotifyPlayerController::ensureHostReady()
{
    if (m_hostReady)
        co_return;
    if (!m_hostStart)
        m_hostStart = std::make_unique<SingleFlight<void>>();
    std::function<Task<>()> work = [this, host = m_host] { return startHost(host); };
    Task<> starting = m_hostStart->run(std::move(work));
    co_await starting;
}

Task<> SpotifyPlayerController::startHost(std::shared_ptr<SpotifyEmbedHost> host)
{
    Task<> initializing = host->webview().initialize();
    co_await initializing;
    // A stop meanwhile took this host out; the load that asked ends on its generation.
    if (host != m_host)
        co_return;
    // Subscribed after the start has succeeded, and once per host, since a ready host does not
    // come through here again.
    m_hostSubscriptions.push_back(host->webview().messages().subscribe([this](const QString &text) { onMessage(text); }));
    m_hostSubscriptions.push_back(host->webview().urlChanges().subscribe([this](const QString &address) { onUrlChanged(address); }));
    m_hostReady = true;
}

void SpotifyPlayerController::onMessage(const QString &text)
{
    const std::optional<EmbedMessage> message = decodeEmbedMessage(text);
    // Text that does not decode, or that arrives while no track is loaded, is dropped.
    if (!message || !m_loadedSongId)
        return;
    switch (message->type) {
    case EmbedMessage::Type::ready:
        m_loadTimer.cancel();
        if (m_hostReady) {
            // The watchdog's 8 s count from this play request, not from the start of the load, so
            // a slow page does not use them up.
            runScript(QStringLiteral("sqPlay()"));
            armWatchdog();
        }
        break;
    case EmbedMessage::Type::update: onUpdate(*message); break;
    case EmbedMessage::Type::error:
        logDebug(QStringLiteral("Spotify embed error: ") + message->code);
        // The browser wants a gesture first: the track waits for the user's play.
        if (message->code == QLatin1String("autoplay"))
            m_watchdog.cancel();
        else
            fireAndForget(stop(), QStringLiteral("Spotify player stop"));
        break;
    }
}

void SpotifyPlayerController::onUpdate(const EmbedMessage &update)
{
    m_loadTimer.cancel();
    // An update without a positive duration keeps the last known one.
    const std::chrono::milliseconds duration = update.duration > 0ms ? update.duration : this->duration();
    setProgress({update.position, duration});
    const bool playing = !update.paused;
    if (m_isPlaying != playing || m_isBuffering != update.buffering) {
        m_isPlaying = playing;
        m_isBuffering = update.buffering;
        notifyChanged();
    }
    // Playback that runs again ends the user's pause, so a later halt at 0:30 counts as the
    // embed's own.
    if (playing)
        m_userPaused = false;
    trackPlaybackStart(update.buffering, update.position);
    // A signed-out embed plays a clip of about 30 seconds, or stops the full track at 0:30.
    if (update.duration >= 10s && update.duration <= 32s)
        reportUnavailable(SpotifyPlaybackFailure::previewCeiling);
    // The tolerance accepts 28.5 to 31.5 s. A 200 s track halted at 30.4 s is 0.4 s off and
    // counts, while a pause made through togglePlayPause() is exempt.
    if (update.paused && !m_userPaused && duration >= 35s && std::chrono::abs(update.position - 30s) <= 1500ms)
        reportUnavailable(SpotifyPlaybackFailure::previewCeiling);
}

void SpotifyPlayerController::trackPlaybackStart(bool buffering, std::chrono::milliseconds position)
{
    if (m_playbackStarted)
        return;
    // A position over 1 s is proof by itself; below that it must have risen since the last report.
    // A first report of 0.3 s confirms nothing, but 0.6 s after it does.
    const bool confirmed = position > 1s || (position > 0ms && m_lastPosition && position > *m_lastPosition);
    m_lastPosition = position;
    if (confirmed) {
        m_playbackStarted = true;
        m_watchdog.cancel();
        return;
    }
    // Buffering before the start grants another 8 s with each update. A watchdog that was
    // cancelled, by a pause or an autoplay refusal, is not revived.
    if (buffering && m_watchdog.isScheduled())
        armWatchdog();
}

void SpotifyPlayerController::armWatchdog()
{
    if (m_playbackStarted || m_signingIn || !m_loadedSongId)
        return;
    m_watchdog = m_clock.singleShot(kWatchdog, [this] {
        if (m_loadedSongId && !m_signingIn && !m_playbackStarted)
            reportUnavailable(SpotifyPlaybackFailure::neverStarted);
    });
}

void SpotifyPlayerController::reportUnavailable(SpotifyPlaybackFailure failure)
{
    if (m_unavailableReported)
        return;
    // Set before the callback runs, so a callback that leads back here does not report twice, and
    // one that calls load() has the flag cleared for the new track.
    m_unavailableReported = true;
    if (m_callbacks.playbackUnavailable)
        m_callbacks.playbackUnavailable(failure);
}

void SpotifyPlayerController::runScript(const QString &script)
{
    if (m_host)
        fireAndForget(runEmbedScript(m_host, script), QStringLiteral("Spotify embed script"));
}

void SpotifyPlayerController::onUrlChanged(const QString &address)
{
    if (m_signingIn) {
        trackSignInNavigation(address);
        return;
    }
    // The player page itself and addresses that are no navigation are not clicks, nor is anything
    // before a player page is known.
    if (!m_loadedSongId || !m_playerUrl || isNonNavigationUrl(address) || QUrl(address) == *m_playerUrl)
        return;
    // A link clicked inside the embed opens outside; the embed returns to the player.
    fireAndForget(reloadEmbedPage(m_host, *m_playerUrl), QStringLiteral("Spotify player page"));
    // For 3 s after a sign-in reload starts, stray navigations only bring the player page back and
    // open nothing outside. The track's own link goes out if it has one, otherwise the address
    // navigated to.
    if (!m_reloadInProgress && m_callbacks.openExternally)
        m_callbacks.openExternally(m_linkUrl.value_or(address));
}

Task<> SpotifyPlayerController::togglePlayPause()
{
    // Play during a sign-in that has not reached the web player gives up on it and brings the
    // remembered track back.
    if (m_signingIn && m_pendingReload) {
        // The web player was reached: its cookies are being kept, and the track comes back then.
        if (m_landingSeen && !m_cookiesDurable)
            co_return;
        reloadAfterSignIn();
        co_return;
    }
    if (!m_loadedSongId || !m_hostReady || m_signingIn)
        co_return;
    if (m_isPlaying) {
        // Set before the script runs, so that the paused update it causes near 0:30 is not taken
        // for the preview limit.
        m_userPaused = true;
        m_watchdog.cancel();
        runScript(QStringLiteral("sqPause()"));
    } else {
        m_userPaused = false;
        runScript(QStringLiteral("sqResume()"));
        // Has an effect only while playback is still unconfirmed; afterwards armWatchdog() returns
        // at once.
        armWatchdog();
    }
}

Task<> SpotifyPlayerController::seek(std::chrono::milliseconds position)
{
    if (!m_loadedSongId || !m_hostReady || m_signingIn)
        co_return;
    // The script takes seconds: 90500 ms becomes sqSeek(90.500). QString::number writes a dot
    // whatever the locale, so the script stays valid.
    runScript(QStringLiteral("sqSeek(") + QString::number(static_cast<double>(position.count()) / 1000.0, 'f', 3) + QLatin1Char(')'));
    setProgress({position, duration()});
}

Task<> SpotifyPlayerController::openLogin()
{
    if (!m_host || !m_hostReady)
        co_return;
    // Copies all that load() needs to bring the track back, because the view is about to leave the
    // player page.
    if (m_loadedSongId && m_title && m_trackId)
        m_pendingReload = PendingTrack{m_linkUrl, *m_loadedSongId, *m_title, *m_trackId};
    m_loadTimer.cancel();
    m_watchdog.cancel();
    clearSignInTracking();
    // Set before the page opens: from here onUrlChanged() reads addresses as sign-in steps and
    // does not pull the view back to the player.
    m_signingIn = true;
    m_isPlaying = false;
    m_isBuffering = false;
    setProgress({});
    notifyChanged();
    const std::shared_ptr<SpotifyEmbedHost> host = m_host;
    try {
        Task<> opening = host->openLogin();
        co_await opening;
    } catch (...) {
        // The sign-in state stays on after a failure, and play then reloads a remembered track.
        logDebug(QStringLiteral("Spotify sign-in page failed: ") + describeException(std::current_exception()));
    }
}

void SpotifyPlayerController::trackSignInNavigation(const QString &address)
{
    if (m_cookiesDurable || !isSpotifyWebPlayerLanding(address))
        return;
    m_landingSeen = true;
    // The cookies are handled 2 s after the landing, not at once; until then togglePlayPause()
    // leaves a waiting track alone.
    m_landingSettle = m_clock.singleShot(kLandingSettle, [this] { onSignInSessionDurable(); });
}

void SpotifyPlayerController::onSignInSessionDurable()
{
    // Means that the settle time is over, not that the cookies were kept: that work runs
    // unawaited, and the track is reloaded even if it fails.
    m_cookiesDurable = true;
    if (m_host)
        fireAndForget(makeSessionDurable(m_host), QStringLiteral("Spotify sign-in"));
    if (m_signingIn && m_pendingReload)
        reloadAfterSignIn();
}

Task<> SpotifyPlayerController::makeSessionDurable(std::shared_ptr<SpotifyEmbedHost> host)
{
    try {
        Task<int> promoting = host->makeSessionCookiesDurable();
        if (co_await promoting == 0)
            logDebug(QStringLiteral("Spotify sign-in: no session cookies to make durable - the next app start will probably need another sign-in."));
    } catch (...) {
        logDebug(QStringLiteral("Spotify sign-in: could not persist the session: ") + describeException(std::current_exception()));
    }
}

void SpotifyPlayerController::reloadAfterSignIn()
{
    // Copied because load() resets m_pendingReload. Callers check that it holds a track before
    // they come here.
    const PendingTrack pending = *m_pendingReload;
    m_reloadInProgress = true;
    m_reloadSettle = m_clock.singleShot(kReloadSettle, [this] { m_reloadInProgress = false; });
    fireAndForget(load(pending.link, pending.songId, pending.title, pending.trackId), QStringLiteral("Spotify reload"));
}

void SpotifyPlayerController::failLoad()
{
    // A position or duration above zero shows that the embed has answered, so only a player
    // without any progress is given up.
    if (m_loadedSongId && position() == 0ms && duration() == 0ms)
        fireAndForget(stop(), QStringLiteral("Spotify player stop"));
}

void SpotifyPlayerController::clearSignInTracking()
{
    m_landingSettle.cancel();
    m_landingSeen = false;
    m_cookiesDurable = false;
}

Task<> SpotifyPlayerController::stop()
{
    // Advanced first, so a load waiting in an await finds itself outdated when it resumes.
    m_generation.advance();
    m_loadTimer.cancel();
    m_watchdog.cancel();
    m_landingSettle.cancel();
    m_reloadSettle.cancel();
    // Dropped along with the host, so the next load begins a start of its own and does not join
    // this one.
    m_hostStart.reset();
    std::vector<Subscription> subscriptions = std::move(m_hostSubscriptions);
    m_hostSubscriptions.clear();
    // Moved into a local so that the members are empty before notifyChanged(). A listener that
    // calls load() from there gets a new host, and the rest of this method touches only the old
    // one.
    const std::shared_ptr<SpotifyEmbedHost> host = std::move(m_host);
    m_host.reset();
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
    // The timer that would have cleared this was cancelled above.
    m_reloadInProgress = false;
    m_lastPosition.reset();
    m_pendingReload.reset();
    setProgress({});
    notifyChanged();
    subscriptions.clear();
    if (!host)
        co_return;
    try {
        Task<> disposing = host->webview().dispose();
        co_await disposing;
    } catch (...) {
        logDebug(QStringLiteral("Spotify webview dispose failed: ") + describeException(std::current_exception()));
    }
}
