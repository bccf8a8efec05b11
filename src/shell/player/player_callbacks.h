#pragma once

#include "media/reference_view.h"

class MessageBarHost;
class ReferenceInvoker;
class SpotifyPlayerController;
class YoutubePlayerController;

// The embedded players, whose asks reach the application through their callbacks.
struct EmbeddedPlayers {
    YoutubePlayerController &youtube;
    SpotifyPlayerController &spotify;
};

// What the embedded players ask of the application: a YouTube video that may not be embedded is
// said so and opened outside; a link from inside an embed opens outside; Spotify playing nothing or
// only a preview offers a sign-in in the embed. Links open through the invoker's allow-list, with
// messages on the root's bar. The callbacks hold the invoker and the bar until they are removed.
void installPlayerCallbacks(EmbeddedPlayers players, ReferenceInvoker &invoker, MessageBarHost &messages, ReferenceView rootView);
void removePlayerCallbacks(EmbeddedPlayers players);
