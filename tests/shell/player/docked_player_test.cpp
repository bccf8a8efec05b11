/*
 * Checks where the docked player sits over the pages area, how large it is and how a drag moves
 * it. The fixture lays out a real parent window, loads a track into a Spotify controller backed by
 * a fake web view, and sends mouse events to the dock's drag handle. A place is stored as
 * fractions of the free range, so the expected pixels follow from the area's size, the dock's size
 * and a margin of 4 px.
 */
#include "shell/player/docked_player.h"

#include "fakes/fake_webview_host.h"
#include "fakes/memory_preference_store.h"
#include "fakes/virtual_clock.h"
#include "media/spotify_player_controller.h"
#include "settings/video_position_controller.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/widgets/icon_button.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"
#include "support/widget_grab.h"

#include <QMouseEvent>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The pages area of 800 x 600 at the top of its parent, as the page stack lays it out.
struct DockedPlayerFixture : ::testing::Test {
    DockedPlayerFixture()
    {
        web.surface = &surface;
        parent.resize(800, 640);
        auto *layout = new QVBoxLayout(&parent);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(area);
        layout->addSpacing(40);
        // A child widget counts as visible only when its parents are shown, so the tests of
        // isVisible() on the dock depend on this.
        parent.show();
        processPendingEvents();
    }

    void load()
    {
        awaitTask(spotify.load(QStringLiteral("https://open.spotify.com/track/4uLU6hMCjMI75M1A2tKUQC"), QStringLiteral("song-1"),
                               QStringLiteral("Blue Moon"), QStringLiteral("4uLU6hMCjMI75M1A2tKUQC")));
        processPendingEvents();
    }

    // Sends press, move and release straight to the handle, shifting local and global positions by
    // the same amount. The move names no changed button but reports the left one as held, as Qt
    // does during a drag.
    void drag(QPointF by)
    {
        QWidget *handle = dock->findChild<QWidget *>(QStringLiteral("docked-video-drag-handle"));
        const QPointF start = handle->rect().center();
        const QPointF global = handle->mapToGlobal(start);
        QMouseEvent press(QEvent::MouseButtonPress, start, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent move(QEvent::MouseMove, start + by, global + by, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, start + by, global + by, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &press);
        QApplication::sendEvent(handle, &move);
        QApplication::sendEvent(handle, &release);
        processPendingEvents();
    }

    // The clock and web views come before the controller that is built from them, as members are
    // initialized in order of declaration.
    VirtualClock clock;
    FakeWebviews web;
    SpotifyPlayerController spotify{clock, web.factory()};
    MemoryPreferenceStore preferences;
    // Fractions of 1 on both axes mean the bottom right corner.
    VideoPositionController position{preferences, VideoPosition{1, 1}};
    // Goes after the parent, which hands it back to its host.
    QWidget surface;
    QWidget parent;
    QWidget *area = new QWidget;
    DockedPlayer *dock = nullptr;
};

} // namespace

TEST_F(DockedPlayerFixture, TheEmbedDocksAtItsStoredPlaceAndItsSizeIsThePagesFootprint)
{
    dock = new DockedPlayer(spotify, &position, area);
    EXPECT_FALSE(dock->isVisible());
    EXPECT_EQ(dock->footprint().footprint().value(), std::nullopt);

    load();
    ASSERT_TRUE(dock->isVisible());
    // x is 800 - 340 - 4 = 456 and y is 600 - 98 - 4 = 498.
    EXPECT_EQ(dock->geometry(), QRect(456, 498, 340, 98)) << "the bottom right corner of the pages";
    EXPECT_EQ(dock->footprint().footprint().value(), QSizeF(340, 98));
    EXPECT_EQ(dock->findChild<QWidget *>(QStringLiteral("docked-spotify-size"))->height(), 98 - DockedPlayer::kStripPx);
    surface.setStyleSheet(QStringLiteral("background: #1db954;"));
    saveWidgetGrab(parent, QStringLiteral("docked-spotify-embed"));
    auto *close = dock->findChild<IconButton *>(QStringLiteral("docked-video-close"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->findChild<ShortcutTooltip *>()->message(), QStringLiteral("Close player"));

    awaitTask(spotify.openLogin());
    processPendingEvents();
    // The height is the area's 600 less 4 px above and below; x is 800 - 420 - 4 = 376, so the
    // dock keeps to the right edge as it widens.
    EXPECT_EQ(dock->geometry(), QRect(376, 4, 420, 592)) << "the sign-in's size, no taller than the drag area";

    close->click();
    processPendingEvents();
    EXPECT_FALSE(spotify.hasTrackLoaded());
    EXPECT_FALSE(dock->isVisible());
    EXPECT_EQ(dock->footprint().footprint().value(), std::nullopt);
}

TEST_F(DockedPlayerFixture, ADropSnapsToANearEdgeAndIsStoredAsFractions)
{
    dock = new DockedPlayer(spotify, &position, area);
    load();
    // x goes from 456 to 24 and then snaps to 4; y goes from 498 to 298 and stays there.
    drag({-432, -200}); // the corner 20 px from the left edge
    EXPECT_EQ(dock->geometry().topLeft(), QPoint(4, 298));
    EXPECT_EQ(position.value().x, 0);
    // The dock's top can range over 600 - 98 - 2 * 4 = 494 px and lies 298 - 4 = 294 px into that.
    EXPECT_NEAR(position.value().y, 294.0 / 494.0, 1e-9);

    parent.resize(1200, 940);
    processPendingEvents();
    // The pages are now 900 high, so the range is 900 - 98 - 8 = 794 and the top lands at 477.
    EXPECT_EQ(dock->geometry().topLeft(), QPoint(4, qRound(4 + 294.0 / 494.0 * 794))) << "the same relative place";
}
