/*
 * Passes the library pages' play requests on to the reference invoker. For a song, each method
 * makes a fresh view from the calling widget, the message bar and the links, then starts the
 * invoker's task without waiting for its result. Play or pause of the current track needs no view,
 * as it goes straight to the active player.
 */
#include "screens/reference/invoker_reference_players.h"

#include "common/async/fire_and_forget.h"
#include "media/local_audio_player_controller.h"
#include "media/reference_invoker.h"
#include "media/reference_player_controller.h"
#include "screens/reference/reference_controls.h"
#include "shell/player/reference_view_of.h"

InvokerReferencePlayers::InvokerReferencePlayers(ReferenceInvoker &invoker, MessageBarHost &messages, ExternalLinks *links)
    : m_invoker(invoker), m_messages(messages), m_links(links)
{
}

void InvokerReferencePlayers::toggleReference(QWidget *context, const SongSummary &song)
{
    fireAndForget(m_invoker.toggleReference(referenceViewOf(context, m_messages, m_links), song), QStringLiteral("play reference"));
}

void InvokerReferencePlayers::toggleSecondaryReference(QWidget *context, const SongSummary &song)
{
    fireAndForget(m_invoker.toggleSecondaryReference(referenceViewOf(context, m_messages, m_links), song),
                  QStringLiteral("play next reference"));
}

void InvokerReferencePlayers::playYoutubeVideo(QWidget *context, const SongSummary &song)
{
    fireAndForget(m_invoker.playYoutubeVideo(referenceViewOf(context, m_messages, m_links), song), QStringLiteral("play video"));
}

void InvokerReferencePlayers::togglePlayingTrack()
{
    // With no active player there is nothing to pause or resume, and the call does nothing.
    if (ReferencePlayerController *player = m_invoker.players().activePlayer())
        fireAndForget(player->togglePlayPause(), QStringLiteral("play playing track"));
}

QWidget *InvokerReferencePlayers::tileControls(QWidget *, const SongSummary &song, bool hasLocalAudio)
{
    // The row keeps the view maker after this call returns, so the lambda captures the message bar
    // and the links themselves and not `this`.
    MessageBarHost &messages = m_messages;
    ExternalLinks *links = m_links;
    return new ReferenceControls(m_invoker, [&messages, links](QWidget *context) { return referenceViewOf(context, messages, links); },
                                 ReferenceControls::Args{song, hasLocalAudio, true});
}
