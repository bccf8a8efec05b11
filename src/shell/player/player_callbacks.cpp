/*
 * Connects the embedded players' callbacks to the link invoker and the message bar. Installing
 * fills four callbacks, two for each player, and removing empties the same four. The callbacks
 * keep references, so both services must outlive them or the callbacks must be removed first.
 */
#include "shell/player/player_callbacks.h"

#include "common/async/fire_and_forget.h"
#include "media/reference_invoker.h"
#include "media/spotify_player_controller.h"
#include "media/youtube_player_controller.h"
#include "shell/keyboard/message_bar_host.h"

namespace {

QString unavailableText(SpotifyPlaybackFailure failure)
{
    switch (failure) {
    case SpotifyPlaybackFailure::neverStarted: return QStringLiteral("Spotify didn't start playback - Premium sign-in unlocks full tracks");
    case SpotifyPlaybackFailure::previewCeiling:
        return QStringLiteral("Spotify is only playing a 30-second preview - sign in to Spotify for the full track");
    }
    // A failure without a case above gives an empty text.
    return QString();
}

} // namespace

void installPlayerCallbacks(EmbeddedPlayers players, ReferenceInvoker &invoker, MessageBarHost &messages, ReferenceView rootView)
{
    // Builds one link callback per kind. Each holds its own copy of rootView but only a reference
    // to the invoker; the local openOutside itself may end with this call.
    const auto openOutside = [&invoker, rootView](ReferenceLink kind) {
        return [&invoker, rootView, kind](const QString &link) {
            fireAndForget(invoker.openReferenceLink(rootView, kind, link), QStringLiteral("open reference link"));
        };
    };
    players.youtube.onEmbedRestricted = [&messages, open = openOutside(ReferenceLink::youtube)](const QString &link) {
        // A transient bar: it goes by itself after its few seconds.
        messages.showMessage(QStringLiteral("This video's owner doesn't allow embedding - opening in YouTube"));
        open(link);
    };
    players.youtube.onOpenExternally = openOutside(ReferenceLink::youtube);
    players.spotify.onOpenExternally = openOutside(ReferenceLink::spotify);
    // players is a by-value parameter that ends with this call, so the lambdas refer to the
    // controller itself. The sign-in action keeps that reference too, and needs the controller for
    // as long as the bar can offer it.
    SpotifyPlayerController &spotify = players.spotify;
    players.spotify.onPlaybackUnavailable = [&messages, &spotify](SpotifyPlaybackFailure failure) {
        // Kept until the user signs in or dismisses it.
        messages.showWithAction(unavailableText(failure),
                                MessageBarAction{QStringLiteral("Sign in"),
                                                 [&spotify] { fireAndForget(spotify.openLogin(), QStringLiteral("Spotify sign-in")); }},
                                {});
    };
}

void removePlayerCallbacks(EmbeddedPlayers players)
{
    players.youtube.onEmbedRestricted = nullptr;
    players.youtube.onOpenExternally = nullptr;
    players.spotify.onOpenExternally = nullptr;
    players.spotify.onPlaybackUnavailable = nullptr;
}
