/*
 * Checks how a song's references and the state of the players become a row of buttons with labels,
 * active flags and shortcut keys. The function under test takes the song, whether a file is
 * attached, and the set of players, and returns plain values that are compared whole. Button order
 * and key assignment are separate matters: the row keeps its order while Space moves to whichever
 * source is the current target.
 */
#include "media/reference_buttons.h"

#include "fakes/fake_audio_backend.h"
#include "fakes/fake_reference_player.h"
#include "fakes/virtual_clock.h"
#include "media/local_audio_player_controller.h"
#include "media/reference_invoker.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

using Kind = ReferenceButton::Kind;

// Leaves a field unset when its flag is false, so a missing reference is an absent value and not
// an empty string.
SongSummary buttonSong(bool spotify, bool audio, bool youtube)
{
    SongSummary::Fields fields;
    fields.id = QStringLiteral("song-7");
    fields.title = QStringLiteral("Fly Me");
    if (spotify)
        fields.spotifyUrl = QStringLiteral("https://open.spotify.com/track/4uLU6hMCjMI75M1A2tKUQC");
    if (audio)
        fields.audioUrl = QStringLiteral("https://cdn.example.org/fly.mp3");
    if (youtube)
        fields.youtubeUrl = QStringLiteral("https://youtu.be/dQw4w9WgXcQ");
    return SongSummary(std::move(fields));
}

struct ReferenceButtonsFixture : ::testing::Test {
    VirtualClock clock;
    FakeAudioBackend backend;
    LocalAudioPlayerController local{backend, clock};
    FakeReferencePlayer spotify, youtube;
    // Built from the players above, so it must be declared after them. Spotify is passed by
    // pointer, the other two directly.
    ReferencePlayerSet players{local, &spotify, youtube};
};

TEST_F(ReferenceButtonsFixture, EachReferenceHasAButtonWithTheKeyThatPlaysIt)
{
    struct Case {
        const char *name;
        SongSummary song;
        bool hasLocalAudio;
        std::vector<ReferenceButton> buttons;
    };
    // The row runs Spotify, YouTube, reference track, but Space goes to audio first, then Spotify,
    // then YouTube. With all three, audio gets Space, Spotify Shift+Space and YouTube no key;
    // without audio, Spotify moves up to Space and YouTube to Shift+Space. An attached file counts
    // as audio even when the song has no audio link.
    const Case cases[] = {
        {"only an audio link", buttonSong(false, true, false), false, {{Kind::referenceTrack, false, "Play reference track", "Space"}}},
        {"a Spotify link and an attached file", buttonSong(true, false, false), true,
         {{Kind::spotify, false, "Play on Spotify", "Shift+Space"}, {Kind::referenceTrack, false, "Play reference track", "Space"}}},
        {"Spotify and YouTube", buttonSong(true, false, true), false,
         {{Kind::spotify, false, "Play on Spotify", "Space"}, {Kind::youtube, false, "Play YouTube video", "Shift+Space"}}},
        {"all three", buttonSong(true, true, true), false,
         {{Kind::spotify, false, "Play on Spotify", "Shift+Space"}, {Kind::youtube, false, "Play YouTube video", ""},
          {Kind::referenceTrack, false, "Play reference track", "Space"}}},
        {"no references", buttonSong(false, false, false), false, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(referenceButtons(c.song, c.hasLocalAudio, players), c.buttons) << c.name;
}

TEST_F(ReferenceButtonsFixture, APlayingPlayerMakesItsButtonActiveAndTheCurrentTarget)
{
    const SongSummary song = buttonSong(true, true, false);
    awaitTask(local.playUrl(*song.audioUrl(), song.id(), song.title()));
    backend.player->events().playingChanged.publish(true);
    std::vector<ReferenceButton> buttons = referenceButtons(song, false, players);
    // An assertion that ends the test, since the lines below index into the vector.
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[1], (ReferenceButton{Kind::referenceTrack, true, "Pause reference track", "Space"}));

    // Both players now hold song-7. Spotify takes Space from the local player, which drops to
    // Shift+Space though it is still playing.
    spotify.load(song.id(), song.title());
    buttons = referenceButtons(song, false, players);
    EXPECT_EQ(buttons[0], (ReferenceButton{Kind::spotify, true, "Pause Spotify track", "Space"})) << "the player that holds the song comes first";
    EXPECT_EQ(buttons[1].keys, "Shift+Space");
}

} // namespace
