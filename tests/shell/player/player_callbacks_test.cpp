/*
 * Checks what happens in the shell when an embedded player reports something. The fixture installs
 * the callbacks on a YouTube and a Spotify controller, and the tests call them directly, as an
 * embed would. Results show up in a recording message bar and in a list of addresses that the view
 * was asked to open, so nothing is really opened.
 */
#include "shell/player/player_callbacks.h"

#include "fakes/fake_audio_backend.h"
#include "fakes/fake_song_attachment_repositories.h"
#include "fakes/fake_webview_host.h"
#include "fakes/recording_message_bar.h"
#include "fakes/virtual_clock.h"
#include "media/local_audio_player_controller.h"
#include "media/reference_invoker.h"
#include "media/spotify_player_controller.h"
#include "media/youtube_player_controller.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

const QString kSpotifyLink = QStringLiteral("https://open.spotify.com/track/4uLU6hMCjMI75M1A2tKUQC");
const QString kVideoLink = QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ");

struct PlayerCallbacksFixture : ::testing::Test {
    // Members are initialized before the constructor's body runs, so the callbacks can be
    // installed with objects declared further down.
    PlayerCallbacksFixture() { installPlayerCallbacks(EmbeddedPlayers{youtube, spotify}, invoker, messages, view); }

    VirtualClock clock;
    FakeAudioBackend backend;
    LocalAudioPlayerController local{backend, clock};
    FakeWebviews web;
    SpotifyPlayerController spotify{clock, web.factory()};
    YoutubePlayerController youtube;
    FakeLocalAudioRepository repository;
    ReferenceInvoker invoker{ReferencePlayerSet{local, &spotify, youtube}, repository};
    RecordingMessageBar messages;
    QStringList opened; // "<address> | <failure message>"
    ReferenceView view{[] { return true; }, [this](const QString &message) { messages.showMessage(message); },
                       [this](const QUrl &address, const QString &failure) { opened << address.toString() + " | " + failure; }};
};

} // namespace

TEST_F(PlayerCallbacksFixture, LinksFromTheEmbedsOpenOutsideThroughTheAllowList)
{
    youtube.onEmbedRestricted(kVideoLink);
    EXPECT_EQ(messages.shown, QStringList{"This video's owner doesn't allow embedding - opening in YouTube"});
    youtube.onOpenExternally(kVideoLink);
    spotify.onOpenExternally(kSpotifyLink);
    // An address that is not on the allow list never reaches the view: four reports give three
    // opened entries, and the failure message goes to the message bar instead.
    spotify.onOpenExternally(QStringLiteral("file:///etc/passwd"));
    // The Spotify web link is turned into a spotify:track address with the same track id, while
    // the YouTube link is passed on unchanged.
    EXPECT_EQ(opened, (QStringList{kVideoLink + " | Couldn't open YouTube", kVideoLink + " | Couldn't open YouTube",
                                   "spotify:track:4uLU6hMCjMI75M1A2tKUQC | Couldn't open Spotify"}));
    EXPECT_EQ(messages.shown.last(), QStringLiteral("Couldn't open Spotify"));

    removePlayerCallbacks(EmbeddedPlayers{youtube, spotify});
    // The callbacks are std::function-like members that test false when empty, so this shows that
    // they were cleared.
    EXPECT_FALSE(spotify.onPlaybackUnavailable);
    EXPECT_FALSE(youtube.onEmbedRestricted);
}

TEST_F(PlayerCallbacksFixture, SpotifyPlayingNothingOrAPreviewOffersASignInInTheEmbed)
{
    const struct {
        SpotifyPlaybackFailure failure;
        const char *text;
    } cases[] = {
        {SpotifyPlaybackFailure::neverStarted, "Spotify didn't start playback - Premium sign-in unlocks full tracks"},
        {SpotifyPlaybackFailure::previewCeiling, "Spotify is only playing a 30-second preview - sign in to Spotify for the full track"},
    };
    // A track is loaded first, so that the sign-in below starts from an embed that is in use.
    awaitTask(spotify.load(kSpotifyLink, QStringLiteral("song-1"), QStringLiteral("Blue Moon"), QStringLiteral("4uLU6hMCjMI75M1A2tKUQC")));
    for (const auto &c : cases) {
        spotify.onPlaybackUnavailable(c.failure);
        EXPECT_EQ(messages.shown.last(), QString::fromUtf8(c.text));
        EXPECT_EQ(messages.actions.last(), QStringLiteral("Sign in"));
    }
    // Runs the action offered with the latest message, the one for the preview. It must load the
    // login page in the embed's own web view, not open it outside.
    messages.lastAction();
    EXPECT_TRUE(spotify.isSigningIn());
    EXPECT_TRUE(web.calls.last().startsWith(QStringLiteral("load:https://accounts.spotify.com/login")));
}
