/*
 * Runs the metronome overlay on a virtual clock, so delays, beats and moves pass without real
 * waiting. A toggle on the host calls back into the overlay's refresh, which puts up or takes down
 * the beat indicator and the glow around the area. Taps on the indicator's box go the other way,
 * through the overlay's options to the host. The tests set the tempo and the docked player's size
 * themselves and read the box's place, the count-in and the host's state.
 */
#include "screens/metronome/metronome_overlay.h"

#include "fakes/fake_settings_repository.h"
#include "fakes/virtual_clock.h"
#include "media/dock_footprint.h"
#include "screen_models/metronome/metronome_host.h"
#include "screens/metronome/metronome_edge_glow.h"
#include "screens/metronome/metronome_indicator.h"
#include "screens/metronome/metronome_toggle.h"
#include "support/widget_grab.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// A docked player whose size the test sets.
class SettableDockFootprint final : public DockFootprint {
public:
    // Hands out the very holder the test writes to, so size.set() acts as a player being docked or
    // resized.
    ValueHolder<std::optional<QSizeF>> &footprint() override { return size; }
    ValueHolder<std::optional<QSizeF>> size;
};

// A double tap as the platform delivers it: a click, then a double-click event and its release.
void doubleTap(QWidget *target)
{
    QTest::mouseClick(target, Qt::LeftButton);
    QTest::mouseDClick(target, Qt::LeftButton);
    QTest::mouseRelease(target, Qt::LeftButton);
}

// A chart area in a window, its metronome host and overlay on virtual time.
struct OverlayPage {
    // The tempo parameter hides the member of the same name. The host's hook reads this->tempo,
    // the member, at each call, so a test can change the tempo after construction.
    explicit OverlayPage(int windowWidth = 1000, std::optional<qint64> tempo = 120)
        : tempo(tempo),
          host(MetronomeHost::Hooks{settings, [this] { return this->tempo; }, [] { return 4; }, [this](const QString &m) { messages << m; },
                                    [this] {
                                        // The overlay is null until the constructor's body makes
                                        // it; a change reported before that has nothing to
                                        // refresh.
                                        if (overlay)
                                            overlay->refresh();
                                    }})
    {
        window.resize(windowWidth, 700);
        area = new QWidget(&window);
        area->setGeometry(0, 0, windowWidth, 700);
        MetronomeOverlay::Options options;
        options.edgeGlow = true;
        options.pausable = true;
        options.onTap = [this] { host.toggleFlash(); };
        options.onDoubleTap = [this] { host.togglePause(); };
        overlay = new MetronomeOverlay(area, host, dock, clock, buildAppTheme(AppThemeChoice::backstage), options);
        // isVisible() is true only when the parents are shown too, and countIn() depends on it.
        window.show();
    }

    // In the area's coordinates. Call it only while the metronome is on, since the indicator is
    // null otherwise.
    QRect indicatorBox() const
    {
        MetronomeBox *box = overlay->indicator()->box();
        return QRect(box->mapTo(area, QPoint(0, 0)), box->size());
    }
    QString countIn() const
    {
        QLabel *label = overlay->indicator()->countInLabel();
        // A hidden label counts as no number, whatever text it still holds.
        return label->isVisible() ? label->text() : QString();
    }

    // Members are destroyed from the last to the first. The window and the area inside it go
    // before the host, the dock and the clock that the overlay was given.
    VirtualClock clock;
    FakeSettingsRepository settings;
    SettableDockFootprint dock;
    std::optional<qint64> tempo;
    QStringList messages;
    MetronomeHost host;
    QWidget window;
    QWidget *area = nullptr;
    MetronomeOverlay *overlay = nullptr;
};

} // namespace

TEST(MetronomeOverlay, ShowsOnlyWhileOnWithTheGlowAcrossTheAreaAndTheBoxAtTheBottomRight)
{
    OverlayPage page;
    EXPECT_EQ(page.overlay->indicator(), nullptr);
    page.host.toggleMetronome();
    ASSERT_NE(page.overlay->indicator(), nullptr);
    ASSERT_NE(page.overlay->edgeGlow(), nullptr);
    EXPECT_EQ(page.overlay->edgeGlow()->geometry(), page.area->rect());
    // The glow lies over the whole area, so it has to let clicks through to what is beneath it.
    EXPECT_TRUE(page.overlay->edgeGlow()->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Right 16, bottom 70, without a docked player.
    EXPECT_EQ(page.indicatorBox(), QRect(1000 - 16 - 64, 700 - 70 - 64, 64, 64));
    page.host.toggleMetronome();
    // Turning on is visible at once, but turning off is checked after posted events have run.
    QCoreApplication::processEvents();
    EXPECT_EQ(page.overlay->indicator(), nullptr);
    EXPECT_EQ(page.overlay->edgeGlow(), nullptr);
}

TEST(MetronomeOverlay, CountsInOneToFourThenRunsFreeWithTheSameIndicator)
{
    OverlayPage page;
    page.host.toggleMetronome();
    // Kept to prove below that the change from counting in to running free doesn't build a new
    // indicator.
    MetronomeIndicator *indicator = page.overlay->indicator();
    page.clock.advance(MetronomeSequence::kStartDelay);
    QStringList shown;
    // 60 steps of 50 ms make 3 s. At tempo 120 a beat lasts 500 ms and four beats 2 s, so the loop
    // runs well past the count-in.
    for (int step = 0; step < 60; ++step) {
        page.clock.advance(50ms);
        const QString number = page.countIn();
        // Each number is seen on several steps in a row; adding it only when it changes gives 1,
        // 2, 3, 4 once each.
        if (!number.isEmpty() && (shown.isEmpty() || shown.back() != number))
            shown << number;
        if (step == 30)
            saveWidgetGrab(page.window, QStringLiteral("metronome_counting_in"));
    }
    EXPECT_EQ(shown, (QStringList{"1", "2", "3", "4"}));
    EXPECT_FALSE(page.host.countingIn().value());
    EXPECT_EQ(page.overlay->indicator(), indicator);
    EXPECT_FALSE(indicator->sequence().starting());
}

TEST(MetronomeOverlay, MovesOutOfTheDockedPlayersWayOverAnEasedMove)
{
    OverlayPage page(380);
    page.host.toggleMetronome();
    const QRect before = page.indicatorBox();
    // A player 320 wide on a 380 px window leaves no room beside it: the box goes above it.
    page.dock.size.set(QSizeF(320, 90));
    // The target changes at once, while the box itself follows over time. Its bottom distance
    // grows from 70 to 102, which is 12 more than the player's height of 90.
    EXPECT_EQ(page.overlay->targetPosition(), (MetronomeOverlayPosition{16, 102}));
    page.clock.advance(90ms);
    const QRect halfway = page.indicatorBox();
    // The box starts at 700 - 70 - 64 = 566 and ends at 534; after 90 ms it must be strictly
    // between. At 210 ms in total it has arrived.
    EXPECT_LT(halfway.y(), before.y());
    EXPECT_GT(halfway.y(), 700 - 102 - 64);
    page.clock.advance(120ms);
    EXPECT_EQ(page.indicatorBox(), QRect(380 - 16 - 64, 700 - 102 - 64, 64, 64));
}

TEST(MetronomeOverlay, ATapTogglesFlashAndADoubleTapPausesAndResumesFromTheStart)
{
    OverlayPage page;
    page.host.toggleMetronome();
    MetronomeBox *box = page.overlay->indicator()->box();
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(page.host.flashEnabled().value());
    // A single tap takes effect only when the double-click interval has passed without a second
    // one, so flash is still on just before this.
    page.clock.advance(std::chrono::milliseconds(QApplication::doubleClickInterval()));
    EXPECT_FALSE(page.host.flashEnabled().value());
    EXPECT_EQ(page.settings.values.value(MetronomeHost::kFlashEnabledKey), "false");

    page.clock.advance(1s);
    doubleTap(box);
    page.clock.advance(std::chrono::milliseconds(QApplication::doubleClickInterval()));
    EXPECT_TRUE(page.host.paused());
    // The first click of a double tap must not count as a tap of its own, or flash would be on
    // again here.
    EXPECT_FALSE(page.host.flashEnabled().value());
    EXPECT_FALSE(page.overlay->indicator()->sequence().clockRunning());
    doubleTap(box);
    EXPECT_FALSE(page.host.paused());
    // Resuming doesn't pick up where it stopped: the sequence is back in its starting phase.
    EXPECT_TRUE(page.overlay->indicator()->sequence().starting());
}

TEST(MetronomeOverlay, NoTempoLeavesItOffWithTheMessageAndTheToggleDisabled)
{
    OverlayPage page(1000, std::nullopt);
    MetronomeToggleButton *toggle = buildMetronomeToggle(page.host, {QColor(Qt::red), std::nullopt}, &page.window);
    EXPECT_FALSE(toggle->isEnabled());
    page.host.toggleMetronome();
    EXPECT_EQ(page.messages, QStringList{"No tempo set for this song"});
    EXPECT_EQ(page.overlay->indicator(), nullptr);

    page.tempo = 96;
    // The button is told the host's state; it doesn't follow the new tempo by itself. The same
    // goes for the tooltip after the click below.
    toggle->setState(page.host.on(), page.host.hasTempo());
    EXPECT_TRUE(toggle->isEnabled());
    EXPECT_EQ(toggle->tooltipMessage(), "Start metronome");
    toggle->click();
    EXPECT_TRUE(page.host.on());
    toggle->setState(page.host.on(), page.host.hasTempo());
    EXPECT_EQ(toggle->tooltipMessage(), "Stop metronome");
}
