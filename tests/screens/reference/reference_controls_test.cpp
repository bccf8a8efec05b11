/*
 * Checks the reference play buttons on song tiles and the transport bar below the pages. Songs are
 * stored with or without links, the Songs tab is pushed with services that carry a real reference
 * invoker, and playback is started by key or through the invoker. The request ends in a fake audio
 * back end, which records its calls as text such as "pause" and lets the test publish playing,
 * duration and position events. Checks then compare the recorded calls with what the buttons,
 * slider and labels show. Events and calls need a settle() before the widgets are read.
 */
#include "screens/reference/reference_controls.h"

#include "data/repository/local_audio_repository.h"
#include "fakes/fake_audio_backend.h"
#include "media/local_audio_player_controller.h"
#include "media/reference_invoker.h"
#include "media/youtube_player_controller.h"
#include "screens/library/song_list_screen.h"
#include "screens/library/tiles/library_tile_grid.h"
#include "screens/reference/invoker_reference_players.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/lists/keyboard_list_navigator.h"
#include "shell/player/mini_player_bar.h"
#include "shell/player/reference_view_of.h"
#include "shell/widgets/icon_button.h"

#include "../library/library_screen_fixture.h"
#include "support/widget_grab.h"

#include <QLabel>
#include <QLayout>
#include <QSlider>

namespace {

// The Songs tab over real players on a fake audio back end, with the transport under the pages.
class SongReferenceTest : public LibraryScreenFixture {
protected:
    // Declared in order of dependence, from the back end up to invokerPlayers, because members are
    // built from top to bottom and destroyed from bottom to top.
    FakeAudioBackend backend;
    LocalAudioPlayerController local{backend, clock};
    YoutubePlayerController youtube;
    ReferencePlayerSet playerSet{local, nullptr, youtube};
    ReferenceInvoker invoker{playerSet, repositories.localAudio()};
    InvokerReferencePlayers invokerPlayers{invoker, root.messages(), nullptr};

    // Passing nullopt leaves the song without that kind of reference. The song is returned as
    // stored after the update.
    Song addSongWithLinks(const QString &title, std::optional<QString> audio, std::optional<QString> spotify)
    {
        Song song = addSong(title, QStringLiteral("The Night Owls"));
        SongChanges changes;
        changes.audioUrl = std::move(audio);
        changes.spotifyUrl = std::move(spotify);
        song = awaitTask(repositories.songs().update(song.copyWith(changes)));
        settleLibrary();
        return song;
    }

    // Pushes the Songs tab and waits for its songs to load, so songs added beforehand are already
    // on tiles when it returns.
    SongListScreen *pushSongs()
    {
        LibraryPageServices services = pageServices();
        // The fixture's services are passed on one by one with invokerPlayers put in their place
        // near the end. The list is positional, so a field added to or moved within
        // LibraryPageServices must be matched here.
        auto *screen = new SongListScreen(LibraryPageServices{services.repositories, services.identity, services.bandScope, services.pages,
                                                              services.messages, services.pendingUndo, services.keys, services.shortcuts,
                                                              services.clock, services.artSize, services.art, services.metadata,
                                                              services.directories, services.dataDirectory, nullptr, nullptr, nullptr,
                                                              services.openers, invokerPlayers, std::nullopt},
                                          {bandId, QStringLiteral("My Band"), false, std::nullopt}, {0, [](int) {}});
        pushPage(screen);
        settleLibrary();
        return screen;
    }

    // The index is the tile's position in the grid. A null result means that the tile has no
    // widget or that the widget holds no controls.
    ReferenceControls *controlsOf(SongListScreen &screen, int index)
    {
        QWidget *item = screen.grid().navigator()->itemWidget(index);
        return item != nullptr ? item->findChild<ReferenceControls *>() : nullptr;
    }

    // Joins tooltip and keys so that one comparison covers both and their order, as in "Play
    // reference track [Space]".
    static QStringList keysOf(const ReferenceControls &controls)
    {
        QStringList keys;
        for (const ReferenceButton &button : controls.buttons())
            keys << button.tooltip + QStringLiteral(" [") + button.keys + QLatin1Char(']');
        return keys;
    }
};

TEST_F(SongReferenceTest, TilesCarryTheirSongsPlayButtonsAndSpacePlaysTheLink)
{
    addSongWithLinks(QStringLiteral("Blue Moon"), QStringLiteral("https://cdn.example.org/blue.mp3"),
                     QStringLiteral("https://open.spotify.com/track/4uLU6hMCjMI75M1A2tKUQC"));
    addSong(QStringLiteral("Quiet Song"));
    SongListScreen *screen = pushSongs();
    ASSERT_EQ(screen->bodyName(), "songsGrid");

    // Blue Moon is listed before Quiet Song, so tile 0 has both links and tile 1 has none.
    ReferenceControls *controls = controlsOf(*screen, 0);
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(keysOf(*controls), (QStringList{"Play on Spotify [Shift+Space]", "Play reference track [Space]"}));
    ReferenceControls *none = controlsOf(*screen, 1);
    ASSERT_NE(none, nullptr);
    // The controls exist on the tile without links too, so the test asks whether they are visible
    // and not whether they are there.
    EXPECT_FALSE(none->isVisible()) << "a song without references shows an empty row";

    // The grid needs the focus first, since Space is meant for its highlighted tile.
    screen->grid().navigator()->setFocus();
    press(Qt::Key_Space);
    settleLibrary(); // the attached file is looked up in the library first
    ASSERT_NE(backend.player, nullptr);
    EXPECT_EQ(local.loadedSongId(), screen->visibleSongs().front().id());
    EXPECT_EQ(backend.player->calls.last(), "play:https://cdn.example.org/blue.mp3");

    backend.player->events().playingChanged.publish(true);
    settle();
    // Once the back end reports playing, the same button changes from Play to Pause, while the
    // Spotify button keeps its text.
    controls = controlsOf(*screen, 0);
    EXPECT_EQ(keysOf(*controls), (QStringList{"Play on Spotify [Shift+Space]", "Pause reference track [Space]"}));
    // A click on the button has to toggle just as the key does, so with the track playing it
    // reaches the back end as a pause.
    controls->findChild<IconButton *>(QStringLiteral("referenceTrack"))->click();
    settle();
    EXPECT_EQ(backend.player->calls.last(), "pause");
}

TEST_F(SongReferenceTest, TheTransportShowsTheLoadedTrackUnderThePages)
{
    // The fixture adds no transport, so this test puts its own bar into the pages' layout, which
    // takes ownership of it.
    auto *bar = new MiniPlayerBar(playerSet.inKeyOrder(), clock);
    root.layer(RootLayer::pages)->layout()->addWidget(bar);
    addSongWithLinks(QStringLiteral("Harbour Lights"), QStringLiteral("https://cdn.example.org/harbour.mp3"), std::nullopt);
    addSongWithLinks(QStringLiteral("Blue Moon"), std::nullopt, QStringLiteral("https://open.spotify.com/track/4uLU6hMCjMI75M1A2tKUQC"));
    SongListScreen *screen = pushSongs();
    settle();
    EXPECT_FALSE(bar->isVisible());
    // Measured while the bar is hidden, as the base for both height checks below.
    const int pagesHeight = root.pages().topPage()->height();

    // The songs were added in the opposite order to the one shown: index 1 is Harbour Lights, the
    // one with an audio link. The invoker is called directly, without a tile or a key.
    awaitTask(invoker.toggleReference(referenceViewOf(screen, root.messages(), nullptr), screen->visibleSongs()[1]));
    settle();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(root.pages().topPage()->height(), pagesHeight - MiniPlayerBar::kHeightPx) << "the pages make room for the transport";
    auto *slider = bar->findChild<QSlider *>(QStringLiteral("miniPlayerSlider"));
    auto *time = bar->findChild<QLabel *>(QStringLiteral("miniPlayerTime"));
    // Nothing has been published yet, so the length is unknown: there is no range to seek in and
    // both times read zero.
    EXPECT_FALSE(slider->isEnabled()) << "a stream without a duration";
    EXPECT_EQ(time->text(), "0:00 / 0:00");
    EXPECT_FALSE(bar->findChild<QWidget *>(QStringLiteral("miniPlayerPlayPause"))->isVisible()) << "a spinner while it buffers";

    backend.player->events().playingChanged.publish(true);
    // 187,400 ms is 3 min 7.4 s and shows as 3:07, with the fraction dropped; 63,000 ms shows as
    // 1:03. The slider counts in milliseconds, so its maximum is the full 187,400.
    backend.player->events().durationChanged.publish(std::chrono::milliseconds(187'400));
    backend.player->events().positionChanged.publish(std::chrono::milliseconds(63'000));
    settle();
    EXPECT_TRUE(slider->isEnabled());
    EXPECT_EQ(slider->maximum(), 187'400);
    EXPECT_EQ(time->text(), "1:03 / 3:07");
    auto *playPause = bar->findChild<IconButton *>(QStringLiteral("miniPlayerPlayPause"));
    ASSERT_TRUE(playPause->isVisible());
    EXPECT_EQ(playPause->findChild<ShortcutTooltip *>()->message(), "Pause");
    EXPECT_EQ(bar->findChild<QLabel *>(QStringLiteral("miniPlayerTitle"))->text(), "Harbour Lights");
    saveWidgetGrab(root, QStringLiteral("songs_tab_with_transport_1000x700"));

    // Plays out a drag: press, a page step, a move to 120,000 ms, release. The last call must be a
    // seek to the place where the handle was let go, not to the page step on the way.
    slider->setSliderDown(true);
    slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
    slider->setSliderPosition(120'000);
    slider->setSliderDown(false);
    settle();
    EXPECT_EQ(backend.player->calls.last(), "seek:120000");

    // Stop unloads the track as well as silencing it, which hides the bar and gives the page its
    // full height back.
    bar->findChild<IconButton *>(QStringLiteral("miniPlayerStop"))->click();
    settle();
    EXPECT_FALSE(local.hasTrackLoaded());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(root.pages().topPage()->height(), pagesHeight);
}

} // namespace
