/*
 * Checks how a song's reference track is offered and played from the chart page. Each test opens a
 * chart through the fixture, sends keys to it and reads the result from three places: the play
 * buttons in the top bar, the loaded song in the local player, and the menu rows or transport bar.
 * The audio back end is a fake, so playback moves on only when a test publishes the player's
 * events by hand. Library lookups are asynchronous, so settleLibrary() has to run between a key
 * press and the checks that depend on it.
 */
#include "../chart_view/chart_view_fixture.h"

#include "fakes/fake_audio_backend.h"
#include "media/local_audio_player_controller.h"
#include "media/reference_invoker.h"
#include "media/youtube_player_controller.h"
#include "screens/reference/reference_controls.h"
#include "shell/player/mini_player_bar.h"
#include "shell/player/reference_view_of.h"
#include "shell/root/app_top_bar.h"
#include "support/widget_grab.h"

#include <QLayout>

namespace {

// The chart page with real players on a fake audio back end, and the transport under the pages.
class ChartReferenceTest : public ChartViewFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first, and the seams are filled in before a test calls open().
        ChartViewFixture::SetUp();
        seams.referenceInvoker = &invoker;
        seams.referenceView = [this](QWidget *context) { return referenceViewOf(context, root.messages(), nullptr); };
        // The layout hands the bar to its parent widget, so the plain new needs no matching
        // delete.
        root.layer(RootLayer::pages)->layout()->addWidget(new MiniPlayerBar(playerSet.inKeyOrder(), clock));
    }

    // Returns the song as stored after the update, so a chart opened with it carries both links.
    Song addLinkedSong()
    {
        Song song = addSong(QStringLiteral("Harbour Lights"), QStringLiteral("{title: Harbour Lights}\n[G]Lights on the [D]harbour"));
        SongChanges changes;
        changes.audioUrl = QStringLiteral("https://cdn.example.org/harbour.mp3");
        changes.spotifyUrl = QStringLiteral("https://open.spotify.com/track/4uLU6hMCjMI75M1A2tKUQC");
        song = awaitTask(repositories.songs().update(song.copyWith(changes)));
        settleLibrary();
        return song;
    }

    // The order of these members matters: the controller is built on the back end, the player set
    // on the controllers and the invoker on the set. Members are destroyed in reverse, so each
    // goes before what it was built on.
    FakeAudioBackend backend;
    LocalAudioPlayerController local{backend, clock};
    YoutubePlayerController youtube;
    ReferencePlayerSet playerSet{local, nullptr, youtube};
    ReferenceInvoker invoker{playerSet, repositories.localAudio()};
};

TEST_F(ChartReferenceTest, TheTopBarCarriesThePlayButtonsFrom560PxAndSpacePlaysTheSong)
{
    root.resize(1000, 700);
    ChartViewScreen *screen = open(ChartViewArguments{addLinkedSong(), std::nullopt, std::nullopt});
    auto *controls = screen->topBar()->findChild<ReferenceControls *>();
    ASSERT_NE(controls, nullptr);
    // One button per link: the Spotify link takes Shift+Space and the audio link takes Space.
    ASSERT_EQ(controls->buttons().size(), 2u);
    EXPECT_EQ(controls->buttons()[0].keys, "Shift+Space");
    EXPECT_EQ(controls->buttons()[1].keys, "Space");

    press(Qt::Key_Space);
    settleLibrary(); // the attached file is looked up in the library first
    ASSERT_NE(backend.player, nullptr);
    EXPECT_EQ(local.loadedSongId(), screen->model().song().id());
    // The fake reports nothing by itself, so the test announces a playing track of 214 s at 42 s.
    backend.player->events().playingChanged.publish(true);
    backend.player->events().durationChanged.publish(std::chrono::milliseconds(214'000));
    backend.player->events().positionChanged.publish(std::chrono::milliseconds(42'000));
    settle();
    // Looked up again, so the check holds even if the change of state rebuilt the controls.
    controls = screen->topBar()->findChild<ReferenceControls *>();
    EXPECT_EQ(controls->buttons()[1].tooltip, "Pause reference track");
    EXPECT_TRUE(root.findChild<MiniPlayerBar *>()->isVisible());
    saveWidgetGrab(root, QStringLiteral("chart_view_with_transport_1000x700"));

    // 540 px is 20 px under the limit, and the controls must be gone altogether, not merely
    // hidden.
    root.resize(540, 700);
    settle();
    EXPECT_EQ(screen->topBar()->findChild<ReferenceControls *>(), nullptr) << "below 560 px the top bar has no room";
    saveWidgetGrab(root, QStringLiteral("chart_view_with_transport_540x700"));
}

TEST_F(ChartReferenceTest, ASongsAttachedAudioFileIsItsReferenceUntilThePageStepsAway)
{
    root.resize(1000, 700);
    const Song withFile = addSong(QStringLiteral("Harbour Lights"), QStringLiteral("[G]Lights on the [D]harbour"));
    const Song without = addSong(QStringLiteral("Open Road"), QStringLiteral("[C]Open road"));
    awaitTask(repositories.localAudio().setPath(QStringLiteral("harbour.mp3"), QStringLiteral("/music/harbour.mp3"), withFile.id()));
    // The sequence starts at index 0, the song with the file, so the Right key steps to the song
    // without one.
    ChartViewScreen *screen = open({withFile, std::nullopt, LibrarySongSequence{{withFile.id(), without.id()}, 0}});
    // Builds the menu anew on each call, so the answer follows the song now on the page; nullopt
    // means there is no such row.
    const auto menuRow = [this](const QString &label) -> std::optional<GlobalMenuItem> {
        for (const GlobalMenuItem &item : menu.buildItems()) {
            if (item.label == label)
                return item;
        }
        return std::nullopt;
    };

    auto *controls = screen->topBar()->findChild<ReferenceControls *>();
    ASSERT_NE(controls, nullptr);
    // An attached file alone gives a single button, and it gets plain Space.
    ASSERT_EQ(controls->buttons().size(), 1u);
    EXPECT_EQ(controls->buttons()[0].keys, "Space");
    const std::optional<GlobalMenuItem> row = menuRow(QStringLiteral("Play/pause reference track"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->keysLabel, QStringLiteral("Space"));

    press(Qt::Key_Space);
    settleLibrary();
    EXPECT_EQ(local.loadedSongId(), withFile.id());
    ASSERT_NE(backend.player, nullptr);

    press(Qt::Key_Right);
    settleLibrary();
    ASSERT_EQ(screen->model().song().id(), without.id());
    EXPECT_FALSE(screen->facts().hasLocalAudioFile);
    EXPECT_FALSE(menuRow(QStringLiteral("Play/pause reference track")));
    controls = screen->topBar()->findChild<ReferenceControls *>();
    // Both outcomes mean that nothing can be played: no controls at all, or controls without
    // buttons.
    EXPECT_TRUE(controls == nullptr || controls->buttons().empty());
}

} // namespace
