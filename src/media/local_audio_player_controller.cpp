/*
 * Each play call goes through one start step, which shows the new song as buffering before the
 * back end is asked to play it. After that, the back end's events drive the playing flag, progress
 * and the end of buffering. A request counter, advanced by plays, stops and given-up loads, makes
 * the late failure of an older request harmless. Failures are logged and end in an empty player,
 * so callers look at the loaded song afterwards instead of catching exceptions.
 */
#include "media/local_audio_player_controller.h"

#include "common/async/fire_and_forget.h"
#include "common/errors.h"
#include "common/log.h"
#include "common/text.h"

#include <QUrl>

using namespace std::chrono_literals;

// The match is by substring and ignores case: "Load FAILED" counts, while the bare word "error"
// without its colon does not.
bool looksLikePlayerError(const QString &line)
{
    const QString lower = line.toLower();
    for (const char *marker : {"error:", "exception", "failed", "404", "500"}) {
        if (lower.contains(QLatin1String(marker)))
            return true;
    }
    return false;
}

LocalAudioPlayerController::LocalAudioPlayerController(AudioBackend &backend, Clock &clock) : m_backend(backend), m_clock(clock) {}

// Members are destroyed in reverse order of declaration, so the timer and the event subscriptions
// go before the player they depend on. Keep that order in the class.
LocalAudioPlayerController::~LocalAudioPlayerController() = default;

bool LocalAudioPlayerController::isStreamableUrl(const QString &url)
{
    // Strict mode makes a malformed address invalid instead of letting Qt repair it.
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !parsed.host().isEmpty();
}

Task<> LocalAudioPlayerController::play(QString filePath, QString songId, QString title)
{
    const QString failure = QStringLiteral("Failed to play local audio file ") + quotedText(filePath);
    co_await start(failure, std::move(songId), AudioSource::deviceFile(filePath), std::move(title));
}

Task<> LocalAudioPlayerController::playUrl(QString url, QString songId, QString title)
{
    const QString failure = QStringLiteral("Failed to stream audio URL ") + quotedText(url);
    if (!isStreamableUrl(url)) {
        // Whatever played before is stopped too: the caller reports the failure by the empty player.
        logDebug(failure + QStringLiteral(": only http and https links are streamed"));
        // Makes a play request still under way stale, so that its later failure cannot change the
        // state set here.
        m_requests.advance();
        co_await stopBackend();
        m_urlLoadTimer.cancel();
        clearLoadedState();
        notifyChanged();
        co_return;
    }
    co_await start(failure, std::move(songId), AudioSource::url(url), std::move(title));
}

// Everything up to the first await runs at once, so listeners see the new title and the spinner
// before the back end answers.
Task<> LocalAudioPlayerController::start(QString failureText, QString songId, AudioSource source, QString title)
{
    const quint64 request = m_requests.advance();
    m_loadedSongId = std::move(songId);
    m_title = std::move(title);
    m_isBuffering = true;
    // Zero progress also marks the source as not yet started; failBufferedLoad depends on it.
    setProgress({});
    notifyChanged();

    // The previous load's timer must not unload this track. Only links get a new one; a device
    // file has no time limit.
    m_urlLoadTimer.cancel();
    if (source.kind == AudioSource::Kind::url)
        m_urlLoadTimer = m_clock.singleShot(kUrlLoadTimeout, [this] { failBufferedLoad(); });

    try {
        // Creating the player inside the try block lets a failure there end like a failed play.
        AudioBackendPlayer &player = ensurePlayer();
        co_await player.setReleaseMode(AudioReleaseMode::stop);
        co_await player.play(std::move(source));
    } catch (...) {
        logDebug(failureText + QStringLiteral(": ") + describeException(std::current_exception()));
        // If song A starts as request 1 and song B as request 2, a failure of A finds 2 current
        // and leaves B loaded.
        if (m_requests.isCurrent(request)) {
            m_urlLoadTimer.cancel();
            clearLoadedState();
            notifyChanged();
        }
    }
}

// The player is made at the first play and then reused, so its events are subscribed only once. If
// creation throws, m_player stays null and the next play tries again.
AudioBackendPlayer &LocalAudioPlayerController::ensurePlayer()
{
    if (m_player)
        return *m_player;
    m_player = m_backend.createPlayer();
    AudioPlayerEvents &events = m_player->events();
    m_playerSubscriptions.push_back(events.playingChanged.subscribe([this](bool playing) {
        m_isPlaying = playing;
        notifyChanged();
    }));
    m_playerSubscriptions.push_back(events.positionChanged.subscribe([this](std::chrono::milliseconds position) { onPosition(position); }));
    m_playerSubscriptions.push_back(events.durationChanged.subscribe([this](std::chrono::milliseconds duration) { onDuration(duration); }));
    m_playerSubscriptions.push_back(events.completed.subscribe([this](std::monostate) { onCompleted(); }));
    m_playerSubscriptions.push_back(events.logLines.subscribe([this](const QString &line) {
        if (looksLikePlayerError(line))
            failBufferedLoad();
    }));
    return *m_player;
}

void LocalAudioPlayerController::onPosition(std::chrono::milliseconds position)
{
    // A report of 0 ms ends the buffering below but leaves the timer running, since it does not
    // show that sound has begun.
    if (position > 0ms)
        m_urlLoadTimer.cancel();
    setProgress({position, duration()});
    // Only the end of buffering is announced here; ordinary position reports reach listeners
    // through progress().
    if (m_isBuffering) {
        m_isBuffering = false;
        notifyChanged();
    }
}

void LocalAudioPlayerController::onDuration(std::chrono::milliseconds duration)
{
    if (duration > 0ms)
        m_urlLoadTimer.cancel();
    // A stream that forgets its length mid-way keeps the one it reported.
    if (duration <= 0ms && this->duration() > 0ms)
        return;
    setProgress({position(), duration});
}

// The song stays loaded at position 0 with its length kept, so togglePlayPause can still ask the
// back end to resume it.
void LocalAudioPlayerController::onCompleted()
{
    m_urlLoadTimer.cancel();
    m_isPlaying = false;
    setProgress({0ms, duration()});
    notifyChanged();
}

// A source that has reported a position or a duration has started and is left alone.
void LocalAudioPlayerController::failBufferedLoad()
{
    // The timer or an error line may come when nothing is loaded; there is then nothing to unload.
    if (!m_loadedSongId)
        return;
    if (position() != 0ms || duration() != 0ms)
        return;
    m_urlLoadTimer.cancel();
    clearLoadedState();
    notifyChanged();
    // The back end is told too, so a slow stream cannot start later with no transport to stop it.
    m_requests.advance();
    // The callers are plain callbacks that cannot await. stopBackend catches the back end's errors
    // itself.
    fireAndForget(stopBackend(), QStringLiteral("audio player stop"));
}

// A failed stop is only logged, so the callers go on to clear their state.
Task<> LocalAudioPlayerController::stopBackend()
{
    if (!m_player)
        co_return;
    try {
        co_await m_player->stop();
    } catch (...) {
        logDebug(QStringLiteral("Failed to stop the audio player: ") + describeException(std::current_exception()));
    }
}

// Cancelling the timer and notifying listeners are left to the caller.
void LocalAudioPlayerController::clearLoadedState()
{
    m_loadedSongId.reset();
    m_title.reset();
    m_isPlaying = false;
    m_isBuffering = false;
    setProgress({});
}

// The playing flag is not set here; it follows the back end's playingChanged event. A failure
// leaves the track loaded.
Task<> LocalAudioPlayerController::togglePlayPause()
{
    if (!m_loadedSongId || !m_player)
        co_return;
    try {
        if (m_isPlaying)
            co_await m_player->pause();
        else
            co_await m_player->resume();
    } catch (...) {
        logDebug(QStringLiteral("Failed to toggle the audio player: ") + describeException(std::current_exception()));
    }
}

Task<> LocalAudioPlayerController::seek(std::chrono::milliseconds position)
{
    if (!m_player)
        co_return;
    try {
        co_await m_player->seek(position);
    } catch (...) {
        logDebug(QStringLiteral("Failed to seek the audio player: ") + describeException(std::current_exception()));
    }
}

Task<> LocalAudioPlayerController::stop()
{
    // Advancing before the await makes a play that fails during the stop already stale.
    m_requests.advance();
    co_await stopBackend();
    m_urlLoadTimer.cancel();
    clearLoadedState();
    notifyChanged();
}
