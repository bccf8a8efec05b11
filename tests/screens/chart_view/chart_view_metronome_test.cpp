/*
 * Drives the chart page's metronome and autoscroll through key presses on a page opened over a
 * stored song, then reads the result from the page's own objects and from the settings. Tempo and
 * time signature come from the song and its chart, so a test stores the song first, opens the page
 * on it, presses keys and then checks. Time moves through advance, which lets beats, scroll
 * positions and delayed writes be checked at chosen moments. The last part seeds the tour bands
 * and lays the metronome's count-in beside the autoscroll pill at two window sizes.
 */
#include "chart_view_fixture.h"

#include "data/repository/first_value.h"
#include "import/resource_asset_bundle.h"
#include "import/sample_songs.h"
#include "import/tour_library.h"
#include "screen_models/autoscroll/chart_autoscroller.h"
#include "screen_models/metronome/metronome_host.h"
#include "screens/autoscroll/autoscroll_transport_pill.h"
#include "screens/chart/chord_pro_view.h"
#include "screens/metronome/metronome_indicator.h"
#include "screens/metronome/metronome_overlay.h"
#include "screens/metronome/metronome_toggle.h"
#include "support/widget_grab.h"

#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>

using namespace std::chrono_literals;

namespace {

using ChartViewMetronome = ChartViewFixture;

// A chart long enough to scroll at any window size.
QString longChart()
{
    QString chart = QStringLiteral("{title: Long}\n");
    for (int line = 0; line < 120; ++line)
        chart += QStringLiteral("[G]Line number %1 of a long song\n").arg(line);
    return chart;
}

} // namespace

// The two values come from different places: 96 is the tempo stored on the song, while the
// count-in of 3 beats follows from the chart's {time: 3/4}. The second M must undo the first,
// including taking the indicator off the overlay.
TEST_F(ChartViewMetronome, MStartsAndStopsTheMetronomeAtTheSongsTempo)
{
    const Song song = addSong(QStringLiteral("Road"), QStringLiteral("{time: 3/4}\n[G]Road"), std::nullopt, 96);
    ChartViewScreen *screen = open({song, std::nullopt, std::nullopt});
    auto *toggle = screen->findChild<MetronomeToggleButton *>(QStringLiteral("metronomeToggle"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isEnabled());
    press(Qt::Key_M);
    ASSERT_TRUE(screen->metronome().on());
    ASSERT_NE(screen->metronomeOverlay()->indicator(), nullptr);
    const MetronomeIndicatorConfig config = screen->metronome().indicatorConfig(true);
    EXPECT_EQ(config.bpm, 96);
    EXPECT_EQ(config.countInBeats, 3);
    // The button is looked up again instead of going through the earlier pointer, so the check
    // does not depend on the same button object living through the change of state.
    EXPECT_EQ(screen->findChild<MetronomeToggleButton *>(QStringLiteral("metronomeToggle"))->tooltipMessage(), "Stop metronome");
    press(Qt::Key_M);
    EXPECT_FALSE(screen->metronome().on());
    EXPECT_EQ(screen->metronomeOverlay()->indicator(), nullptr);
}

// A missing tempo, a zero and a negative one must all end the same way: the button is disabled,
// and M starts neither the metronome nor its count-in but shows a message. The zero is tried both
// in the chart and on the song, since either can supply the tempo.
TEST_F(ChartViewMetronome, ATempoOfZeroIsNoTempo)
{
    struct Case {
        const char *name;
        QString chart;
        std::optional<qint64> tempo;
    };
    const Case cases[] = {
        {"none", QStringLiteral("[G]Road"), std::nullopt},
        {"a chart tempo of 0", QStringLiteral("{tempo: 0}\n[G]Road"), std::nullopt},
        {"a negative chart tempo", QStringLiteral("{tempo: -5}\n[G]Road"), std::nullopt},
        {"a song tempo of 0", QStringLiteral("[G]Road"), 0},
    };
    for (const Case &c : cases) {
        const Song song = addSong(QStringLiteral("Road"), c.chart, std::nullopt, c.tempo);
        ChartViewScreen *screen = open({song, std::nullopt, std::nullopt});
        EXPECT_FALSE(screen->findChild<MetronomeToggleButton *>(QStringLiteral("metronomeToggle"))->isEnabled()) << c.name;
        press(Qt::Key_M);
        EXPECT_FALSE(screen->metronome().on()) << c.name;
        EXPECT_FALSE(screen->metronome().countingIn().value()) << c.name;
        EXPECT_EQ(root.messages().currentText(), "No tempo set for this song") << c.name;
        // The page goes before the next case opens its own, so the next key press reaches that
        // case's page.
        pages().remove(screen);
        settle();
    }
}

// Flashing is on until changed, so a single F has to turn it off. The setting is read after
// settleLibrary because the write has to reach the repository first; it is stored as the text
// "false".
TEST_F(ChartViewMetronome, FTogglesFlashOnBeatAndStoresIt)
{
    const Song song = addSong(QStringLiteral("Road"), QStringLiteral("[G]Road"), std::nullopt, 120);
    ChartViewScreen *screen = open({song, std::nullopt, std::nullopt});
    press(Qt::Key_F);
    settleLibrary();
    EXPECT_FALSE(screen->metronome().flashEnabled().value());
    EXPECT_EQ(setting("metronome_flash_enabled"), "false");
}

TEST_F(ChartViewMetronome, ASongChangeOrAPageOverTheChartStopsTheMetronomeButADialogDoesNot)
{
    const Song first = addSong(QStringLiteral("One"), QStringLiteral("[G]One"), std::nullopt, 120);
    const Song second = addSong(QStringLiteral("Two"), QStringLiteral("[G]Two"), std::nullopt, 100);
    // The sequence holds both songs and starts at index 0, so Right steps to the second song
    // within the same page.
    ChartViewScreen *screen = open({first, std::nullopt, LibrarySongSequence{{first.id(), second.id()}, 0}});
    press(Qt::Key_M);
    ASSERT_TRUE(screen->metronome().on());
    press(Qt::Key_Right);
    settleLibrary();
    EXPECT_EQ(screen->model().song().id(), second.id());
    EXPECT_FALSE(screen->metronome().on());

    // The metronome is started again on the second song, because the song change has just stopped
    // it and the next checks need it running.
    press(Qt::Key_M);
    ASSERT_TRUE(screen->metronome().on());
    QWidget *dialog = page(QStringLiteral("dialog"));
    // The route kind is what matters here: a dialog leaves the chart in use beneath it, so the
    // beat goes on, while the page pushed further down covers the chart and stops it.
    root.pages().push(Route{QStringLiteral("dialog"), RouteKind::dialog, dialog});
    settle();
    EXPECT_TRUE(screen->metronome().on());
    root.pages().remove(dialog);
    settle();
    pushPage(page(QStringLiteral("editor")));
    settle();
    EXPECT_FALSE(screen->metronome().on());
}

TEST_F(ChartViewMetronome, AutoscrollKeysPlayAndChangeTheSpeedOfALongChart)
{
    const Song song = addSong(QStringLiteral("Long"), longChart(), std::nullopt, 120);
    ChartViewScreen *screen = open({song, std::nullopt, std::nullopt});
    QScrollBar *bar = screen->chartView()->verticalScrollBar();
    // The later position check divides the scroll range by ten, so a chart that fits the window
    // would make it pass without any scrolling.
    ASSERT_GT(bar->maximum(), 0);
    AutoscrollTransportPill *pill = screen->transportPill();
    ASSERT_NE(pill, nullptr);
    EXPECT_TRUE(pill->playButton()->isEnabled());
    press(Qt::Key_A);
    EXPECT_TRUE(screen->autoscroller().playing());
    EXPECT_EQ(pill->playTooltip(), "Pause autoscroll");
    // One step faster takes the run from 60 to 48 seconds, and the comma later takes it back to
    // 60. No time has passed since A, so the scroll starts from the top at the new speed.
    press(Qt::Key_Period);
    EXPECT_EQ(screen->autoscroller().seconds(), 48);
    // 4.8 of 48 seconds is a tenth of the run, so the bar should stand at a tenth of its range.
    // The tolerance of 2 covers rounding to whole scroll positions.
    advance(4800ms);
    EXPECT_NEAR(bar->value(), bar->maximum() / 10.0, 2);
    press(Qt::Key_Comma);
    EXPECT_EQ(screen->autoscroller().seconds(), 60);
    press(Qt::Key_A);
    EXPECT_FALSE(screen->autoscroller().playing());
    advance(500ms);
    // The speed is stored per song, with the song's id in the key, and is read after a pause of
    // 500 ms so that a delayed write can finish.
    EXPECT_EQ(setting(("autoscroll_speed_" + song.id().toLatin1()).constData()), "60");
    // The pill sits 12 px from the chart area's bottom right corner.
    QWidget *area = pill->parentWidget();
    // QRect's right() and bottom() name the last pixel inside the rectangle, hence the extra 1. In
    // an area 700 wide the pill ends at pixel 687, which leaves pixels 688 to 699, the 12 px
    // margin.
    EXPECT_EQ(pill->geometry().right(), area->width() - 1 - 12);
    EXPECT_EQ(pill->geometry().bottom(), area->height() - 1 - 12);
}

// The disabled button explains itself in its tooltip, and the A key has to obey the same condition
// as the button instead of starting a scroll with nowhere to go.
TEST_F(ChartViewMetronome, AShortChartCannotAutoscroll)
{
    const Song song = addSong(QStringLiteral("Short"), QStringLiteral("[G]Short"), std::nullopt, 120);
    ChartViewScreen *screen = open({song, std::nullopt, std::nullopt});
    EXPECT_FALSE(screen->transportPill()->playButton()->isEnabled());
    EXPECT_EQ(screen->transportPill()->playTooltip(), "Whole song fits on screen");
    press(Qt::Key_A);
    EXPECT_FALSE(screen->autoscroller().playing());
}

namespace {

// Seeds the first-run bands and points bandId at the tour band, so the test can list real sample
// songs. The members depend on their order: samples takes the path of artRoot and a reference to
// assets, and tour takes samples, so each must be declared after what it uses.
class ChartViewMetronomeGrab : public ChartViewFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first because seeding works on the repositories the fixture
        // provides.
        ChartViewFixture::SetUp();
        bandId = awaitTask(tour.seedFirstRunBands(QStringLiteral("local-user"))).tourBand.id();
        settleLibrary();
    }

    QTemporaryDir artRoot;
    ResourceAssetBundle assets;
    SampleSongs samples{repositories, assets, [root = artRoot.path()]() -> Task<QString> { co_return root; }};
    TourLibrary tour{samples};
};

} // namespace

// The chart page counting in with the transport pill, for a person to look at; the indicator, the
// count-in number and the pill stay inside the chart area and apart.
TEST_F(ChartViewMetronomeGrab, CountingInBesideThePill)
{
    std::optional<Song> chosen;
    for (const Song &song : awaitTask(firstValue(repositories.songs().watchAll(bandId))))
        if (!chosen && song.chordproBody().contains(u'['))
            chosen = song;
    ASSERT_TRUE(chosen);
    // The sample is stored again as a new song with a tempo of 112, because without a tempo M
    // would not start the metronome.
    const Song song = addSong(chosen->title(), chosen->chordproBody(), chosen->songKey(), 112);
    for (const QSize size : {QSize(700, 760), QSize(1400, 860)}) {
        root.resize(size);
        settle();
        ChartViewScreen *screen = open({song, std::nullopt, std::nullopt});
        press(Qt::Key_M);
        advance(MetronomeSequence::kStartDelay);
        // At 112 bpm a beat is 535714 µs, rounded down. Two beats come to 1071 ms after the cast,
        // just short of the third beat, and the extra 20 ms carries the clock past it; the
        // count-in then reads 2.
        const std::chrono::microseconds beat(static_cast<qint64>(60'000'000 / screen->metronome().indicatorConfig(true).bpm));
        advance(std::chrono::duration_cast<std::chrono::milliseconds>(beat * 2) + 20ms);
        MetronomeIndicator *indicator = screen->metronomeOverlay()->indicator();
        ASSERT_NE(indicator, nullptr);
        EXPECT_EQ(indicator->countInLabel()->text(), "2");
        QWidget *area = indicator->parentWidget();
        // The box lies inside the indicator, so its own position is relative to that. Mapping it
        // into the chart area gives a rectangle that can be compared with the area and the pill.
        const QRect box(indicator->box()->mapTo(area, QPoint()), indicator->box()->size());
        EXPECT_TRUE(area->rect().contains(box));
        EXPECT_TRUE(area->rect().contains(screen->transportPill()->geometry()));
        EXPECT_FALSE(box.intersects(screen->transportPill()->geometry()));
        saveWidgetGrab(root, QStringLiteral("chart_view_metronome_%1").arg(size.width()));
        pages().remove(screen);
        settle();
    }
}
