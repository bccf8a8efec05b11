/*
 * Decides what a play key or button does for a song, and carries it out. A player that already
 * holds the song is toggled; otherwise local audio plays here, and Spotify or YouTube links are
 * checked and handed to the view to open outside. Work that awaits checks afterwards whether the
 * view is still shown, so that a closed view starts nothing new. The players keep all playback
 * state, and failures reach the user as messages through the view.
 */
#include "media/reference_invoker.h"

#include "chart/links/known_hosts.h"
#include "chart/spotify/spotify_links.h"
#include "common/errors.h"
#include "common/log.h"
#include "common/text.h"
#include "media/local_audio_player_controller.h"

namespace {

constexpr qsizetype kSpotifyTrackIdLength = 22;

// Only ASCII passes, so "é" is refused although it is a letter. Empty text passes, which is why
// the caller checks the length first.
bool isAsciiAlphanumeric(const QString &text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')))
            return false;
    }
    return true;
}

bool isWebAddress(const QUrl &url, bool httpsOnly)
{
    const QString scheme = url.scheme().toLower();
    const bool schemeAllowed = scheme == QLatin1String("https") || (!httpsOnly && scheme == QLatin1String("http"));
    return url.isValid() && schemeAllowed && !url.host().isEmpty();
}

// A view without an isShown callback counts as shown.
bool shown(const ReferenceView &view)
{
    return !view.isShown || view.isShown();
}

// The message is dropped when the view is gone or has no way to show one.
void tell(const ReferenceView &view, const QString &message)
{
    if (shown(view) && view.showMessage)
        view.showMessage(message);
}

} // namespace

// A missing Spotify player is reported as holding no song.
ReferencePlayerHolds ReferencePlayerSet::holds() const
{
    return ReferencePlayerHolds{localAudio.loadedSongId(), spotify != nullptr ? spotify->loadedSongId() : std::nullopt,
                                youtube.loadedSongId()};
}

std::vector<ReferencePlayerController *> ReferencePlayerSet::inKeyOrder() const
{
    std::vector<ReferencePlayerController *> players{&youtube};
    if (spotify != nullptr)
        players.push_back(spotify);
    players.push_back(&localAudio);
    return players;
}

ReferencePlayerController *ReferencePlayerSet::activePlayer() const
{
    return firstWithTrack(inKeyOrder());
}

QString referenceLinkLabel(ReferenceLink link)
{
    return link == ReferenceLink::spotify ? QStringLiteral("Spotify") : QStringLiteral("YouTube");
}

std::optional<QUrl> referenceLaunchAddress(ReferenceLink link, const QString &text)
{
    // The YouTube branch always returns here, so the Spotify rules below never apply to such a
    // link.
    if (link == ReferenceLink::youtube) {
        const QUrl url(text, QUrl::StrictMode);
        return isWebAddress(url, false) ? std::optional<QUrl>(url) : std::nullopt;
    }
    const std::optional<QString> trackId = spotifyTrackIdFrom(text);
    // The id becomes part of an address for another application, so its length and characters are
    // checked before it is joined on. An id of 21 characters, or one with a hyphen, falls through
    // to the web page check below.
    if (trackId && trackId->size() == kSpotifyTrackIdLength && isAsciiAlphanumeric(*trackId))
        return QUrl(QStringLiteral("spotify:track:") + *trackId, QUrl::StrictMode);
    const QUrl url(trimText(text), QUrl::StrictMode);
    // Both conditions must hold: a plain http page is refused even on Spotify's own host. The host
    // is put in lower case before it is compared.
    if (isWebAddress(url, true) && hostIsWithin(url.host().toLower(), knownHosts::spotifyDomain))
        return url;
    return std::nullopt;
}

ReferenceInvoker::ReferenceInvoker(ReferencePlayerSet players, LocalAudioRepository &repository)
    : m_players(players), m_repository(repository)
{
}

// A failed read is logged and counts as no attached file, so the song's links can still be used.
Task<std::optional<LocalAudioRef>> ReferenceInvoker::localFileOf(QString songId)
{
    std::optional<LocalAudioRef> file;
    try {
        file = co_await m_repository.getForSong(songId);
    } catch (...) {
        logDebug(QStringLiteral("Failed to read the song's local audio file: ") + describeException(std::current_exception()));
    }
    co_return file;
}

// The view and song are taken by value because the coroutine still needs them after it has been
// suspended.
Task<> ReferenceInvoker::toggleReference(ReferenceView view, SongSummary song)
{
    // Players that hold the song are asked first, so pausing or resuming needs no read from the
    // repository.
    if (m_players.spotify != nullptr && m_players.spotify->holdsSong(song.id())) {
        co_await m_players.spotify->togglePlayPause();
        co_return;
    }
    if (m_players.youtube.holdsSong(song.id())) {
        co_await m_players.youtube.togglePlayPause();
        co_return;
    }
    if (m_players.localAudio.holdsSong(song.id())) {
        co_await m_players.localAudio.togglePlayPause();
        co_return;
    }

    const std::optional<LocalAudioRef> file = co_await localFileOf(song.id());
    // The view may have gone while the file was being read; nothing is started for it then.
    if (!shown(view))
        co_return;
    const bool hasFile = file.has_value();
    QString filePath = hasFile ? file->filePath() : QString();
    QString fileName = hasFile ? file->fileName() : QString();
    QString spotifyLink = song.spotifyUrl().value_or(QString());
    QString youtubeLink = song.youtubeUrl().value_or(QString());
    // What the players hold is read after the await, so a track loaded in the meantime is taken
    // into account.
    switch (resolveReferenceTarget(m_players.holds(), hasFile, song)) {
    case ReferenceTarget::localAudio: co_await playLocalOrLink(view, song, hasFile, filePath, fileName); break;
    case ReferenceTarget::spotify: co_await openReferenceLink(view, ReferenceLink::spotify, spotifyLink); break;
    case ReferenceTarget::youtube: co_await openReferenceLink(view, ReferenceLink::youtube, youtubeLink); break;
    case ReferenceTarget::none:
        tell(view, QStringLiteral("No reference track set for this song"));
        break;
    }
}

// The methods called below toggle their player if it already holds the song, so pressing the keys
// again can pause or resume instead of starting over.
Task<> ReferenceInvoker::toggleSecondaryReference(ReferenceView view, SongSummary song)
{
    const std::optional<LocalAudioRef> file = co_await localFileOf(song.id());
    if (!shown(view))
        co_return;
    const std::vector<ReferenceTarget> available = availableReferenceTargets(file.has_value(), song);
    // Unlike toggleReference, a song without any source is passed over without a message.
    if (available.empty())
        co_return;
    const ReferenceTarget current = resolveReferenceTarget(m_players.holds(), file.has_value(), song);
    switch (nextReferenceTarget(available, current)) {
    case ReferenceTarget::localAudio: co_await toggleLocalAudio(view, song); break;
    case ReferenceTarget::spotify: co_await playSpotifyTrack(view, song); break;
    case ReferenceTarget::youtube: co_await playYoutubeVideo(view, song); break;
    case ReferenceTarget::none: break;
    }
}

// Looks up the file itself, because the buttons can call it directly with only the song.
Task<> ReferenceInvoker::toggleLocalAudio(ReferenceView view, SongSummary song)
{
    if (m_players.localAudio.holdsSong(song.id())) {
        co_await m_players.localAudio.togglePlayPause();
        co_return;
    }
    const std::optional<LocalAudioRef> file = co_await localFileOf(song.id());
    if (!shown(view))
        co_return;
    const bool hasFile = file.has_value();
    // Without a file or a link it returns before playLocalOrLink, so the other players are not
    // stopped for nothing.
    if (!hasFile && !hasReferenceLink(song.audioUrl()))
        co_return;
    QString filePath = hasFile ? file->filePath() : QString();
    QString fileName = hasFile ? file->fileName() : QString();
    co_await playLocalOrLink(view, song, hasFile, filePath, fileName);
}

// Starting local audio replaces whatever the local player held; the embedded players stop first.
Task<> ReferenceInvoker::playLocalOrLink(ReferenceView view, SongSummary song, bool hasLocalFile, QString filePath, QString fileName)
{
    co_await stopOthers();
    // Stopping the other players also awaits, so the view is checked once more before sound
    // starts.
    if (!shown(view))
        co_return;
    LocalAudioPlayerController &local = m_players.localAudio;
    if (hasLocalFile) {
        co_await local.play(filePath, song.id(), song.title());
        // play does not throw on failure; an empty player afterwards is the only sign of it.
        if (!local.hasTrackLoaded())
            tell(view, QStringLiteral("Couldn't play ") + fileName + QStringLiteral(" - reattach it in Song Edit"));
        co_return;
    }
    const QString link = song.audioUrl().value_or(QString());
    // A missing link becomes empty text, which playUrl refuses, so it ends in the message below.
    // An attached file never gets here, even when it failed to play.
    co_await local.playUrl(link, song.id(), song.title());
    if (local.hasTrackLoaded())
        co_return;
    const QUrl parsed(link);
    // The message names just the host when there is one, leaving out the path; otherwise it shows
    // the whole link text.
    const QString source = parsed.isValid() && !parsed.host().isEmpty() ? parsed.host() : link;
    tell(view, QStringLiteral("Couldn't stream audio from ") + source + QStringLiteral(" - check the URL in Song Edit"));
}

// Each stop is awaited in turn, so both have finished before the local player begins. The Spotify
// player may be missing.
Task<> ReferenceInvoker::stopOthers()
{
    co_await m_players.youtube.stop();
    if (m_players.spotify != nullptr)
        co_await m_players.spotify->stop();
}

// Opening the link outside does not stop the players here; only local playback calls stopOthers.
Task<> ReferenceInvoker::playSpotifyTrack(ReferenceView view, SongSummary song)
{
    if (m_players.spotify != nullptr && m_players.spotify->holdsSong(song.id())) {
        co_await m_players.spotify->togglePlayPause();
        co_return;
    }
    if (hasReferenceLink(song.spotifyUrl()))
        co_await openReferenceLink(view, ReferenceLink::spotify, *song.spotifyUrl());
}

Task<> ReferenceInvoker::playYoutubeVideo(ReferenceView view, SongSummary song)
{
    if (m_players.youtube.holdsSong(song.id())) {
        co_await m_players.youtube.togglePlayPause();
        co_return;
    }
    // The link is dereferenced only after this check; a song without one does nothing.
    if (hasReferenceLink(song.youtubeUrl()))
        co_await openReferenceLink(view, ReferenceLink::youtube, *song.youtubeUrl());
}

Task<> ReferenceInvoker::openReferenceLink(ReferenceView view, ReferenceLink link, QString text)
{
    const QString failure = QStringLiteral("Couldn't open ") + referenceLinkLabel(link);
    // An address that fails the check never reaches openExternal, and the user gets the failure
    // text instead. For an accepted address, the same text goes along with the call.
    if (const std::optional<QUrl> address = referenceLaunchAddress(link, text)) {
        // A view without an opener ignores the link and shows no message.
        if (view.openExternal)
            view.openExternal(*address, failure);
        co_return;
    }
    tell(view, failure);
}
