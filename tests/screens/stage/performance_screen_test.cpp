/*
 * Drives the whole performance stage through keys, taps and window sizes, and checks what the
 * player would see or what gets stored. Tests add songs to the in-memory library, open the stage
 * alone or within a set, act on it, then read its controllers, widgets and settings. Time moves
 * only when a test advances it, so page turns, debounced fits and delayed writes each need their
 * own advance before they are checked. Tests that open several stages close each one before the
 * next.
 */
#include "stage_page_fixture.h"

#include "screens/autoscroll/autoscroll_transport_pill.h"
#include "screens/chart/chord_pro_view.h"
#include "screens/stage/stage_next_up_line.h"
#include "screens/stage/stage_setlist_sidebar.h"
#include "screens/stage/stage_title_block.h"
#include "screens/stage/stage_top_strip.h"
#include "shell/keyboard/key_dispatcher.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/keyboard/shortcuts_help_dialog.h"
#include "shell/window/qt_window_full_screen.h"

#include <QAbstractButton>
#include <QScrollBar>

namespace {

using namespace std::chrono_literals;

constexpr auto kTurn = 300ms; // past a page turn's 220 ms

class StagePageTest : public StagePageFixture {
protected:
    QScrollBar *bar(PerformanceScreen *stage) { return stage->chartView()->verticalScrollBar(); }
    int index(PerformanceScreen *stage) { return stage->playthrough().context()->index(); }
    // A hidden line reads as an empty string, so comparing the text also checks that the line is
    // visible.
    QString nextUp(PerformanceScreen *stage) { return stage->nextUpLine()->isVisible() ? stage->nextUpLine()->text() : QString(); }
    // Gives null both for a button that does not exist and for one that is hidden, so a misspelt
    // name looks just like a folded button.
    QWidget *stripButton(PerformanceScreen *stage, const char *name)
    {
        auto *button = stage->topStrip()->findChild<QWidget *>(QString::fromLatin1(name));
        return button != nullptr && button->isVisible() ? button : nullptr;
    }
    QString factsLine(PerformanceScreen *stage) { return stage->topStrip()->findChild<StageTitleBlock *>()->factsLine(); }
    // Clicks halfway down the chart at a share of its width: on a viewport 1000 pixels wide, 0.9
    // clicks at x = 900. The click goes to the viewport, the child that receives mouse events in a
    // scroll area.
    void tap(PerformanceScreen *stage, double share)
    {
        QWidget *area = stage->chartView()->viewport();
        QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(int(area->width() * share), area->height() / 2));
        settle();
    }
    // Calls the dispatcher directly instead of sending a window event, because only its return
    // value tells whether the stage consumed the key. The key's command still runs, so a test must
    // expect its effect too.
    bool dispatched(PerformanceScreen *stage, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const bool consumed = KeyDispatcher::dispatch(stage, KeyPress::fromQt(key, modifiers));
        settleLibrary();
        return consumed;
    }
};

} // namespace

TEST_F(StagePageTest, TheNextUpLineAnnouncesBreaksSongsAndTheLastSongWhereATurnEndsNothing)
{
    const Song a = addSong(QStringLiteral("Alpha"), QStringLiteral("[G]One"));
    const Song b = addSong(QStringLiteral("Bravo"), QStringLiteral("[C]Two"), QStringLiteral("C"));
    const Song c = addSong(QStringLiteral("Charlie"), QStringLiteral("[D]Three"));
    struct Case {
        int start;
        std::vector<std::optional<QString>> breaks;
        QString line;
    };
    // A break label wins over the next song's name. In the second row Bravo is in C itself, but
    // the override D of its set entry is what the line names.
    const Case cases[] = {
        {0, {QStringLiteral("Tuning")}, QStringLiteral("Break - Tuning")},
        {0, {}, QStringLiteral("Next: Bravo (D)")},
        {2, {}, QStringLiteral("Last song")},
    };
    for (const Case &row : cases) {
        // The stage is handed Alpha in each row, even where the set starts at index 2, so the line
        // has to follow the set's position and not the song passed in.
        PerformanceScreen *stage = open({a, setOf({a, b, c}, row.start, row.breaks, {std::nullopt, QStringLiteral("D")}), {}});
        EXPECT_EQ(nextUp(stage), row.line);
        // The line must end at least the corner margin short of the chart's right edge, however
        // long its text is.
        EXPECT_LE(stage->nextUpLine()->geometry().right(), stage->chartView()->width() - PerformanceScreen::kCornerMarginPx);
        press(Qt::Key_Escape);
        ASSERT_EQ(stageOnTop(), nullptr);
    }

    PerformanceScreen *stage = open({c, setOf({a, b, c}, 2), {}});
    // On the last entry a turn has nowhere to go: the index stays 2 and the stage stays open. The
    // turn back then finds the chart at its top and moves to entry 1.
    press(Qt::Key_PageDown);
    advance(kTurn);
    EXPECT_EQ(index(stage), 2);
    EXPECT_EQ(stage->stage().song().id(), c.id());
    press(Qt::Key_PageUp);
    EXPECT_EQ(index(stage), 1);
    EXPECT_EQ(nextUp(stage), QStringLiteral("Next: Charlie"));
}

TEST_F(StagePageTest, AHeldPageDownPagesToTheEndAndStopsAndAFreshPressMovesToTheNextSong)
{
    const Song first = addSong(QStringLiteral("First"), longChart());
    const Song second = addSong(QStringLiteral("Second"), QStringLiteral("[G]Short"));
    PerformanceScreen *stage = open({first, setOf({first, second}, 0), {}});
    ASSERT_GT(bar(stage)->maximum(), 0);

    // One fresh press must scroll part of the way only; otherwise the repeats below would start at
    // the end and prove nothing about paging.
    press(Qt::Key_PageDown);
    advance(kTurn);
    const int afterOne = bar(stage)->value();
    EXPECT_GT(afterOne, 0);
    EXPECT_LT(afterOne, bar(stage)->maximum());
    // Each repeat gets time to finish its scroll before the next one. The limit of 200 ends the
    // loop if scrolling gets stuck, and the check after it then fails instead of the test hanging.
    for (int i = 0; i < 200 && bar(stage)->value() < bar(stage)->maximum(); ++i) {
        pressRepeat(Qt::Key_PageDown);
        advance(kTurn);
    }
    EXPECT_EQ(bar(stage)->value(), bar(stage)->maximum());
    // Further repeats at the very end are the case that matters: the position cannot change any
    // more, and the index must not change either.
    for (int i = 0; i < 3; ++i) {
        pressRepeat(Qt::Key_PageDown);
        advance(kTurn);
    }
    EXPECT_EQ(index(stage), 0) << "a held key never crosses into the next song";

    // The same key at the same position now crosses over, because this press is not a repeat. The
    // next song starts at its top and the stage keeps the focus.
    press(Qt::Key_PageDown);
    EXPECT_EQ(index(stage), 1);
    EXPECT_EQ(stage->stage().song().id(), second.id());
    EXPECT_EQ(bar(stage)->value(), 0);
    EXPECT_TRUE(stage->hasFocus());
}

TEST_F(StagePageTest, TapsAtTheEdgesTurnPagesAndInTheMiddleToggleCleanStage)
{
    const Song song = addSong(QStringLiteral("Long"), longChart());
    PerformanceScreen *stage = open({song, std::nullopt, {}});
    ASSERT_GT(bar(stage)->maximum(), 0);

    tap(stage, 0.9);
    advance(kTurn);
    const int turned = bar(stage)->value();
    EXPECT_GT(turned, 0);
    tap(stage, 0.9);
    advance(kTurn);
    EXPECT_GT(bar(stage)->value(), turned);
    // A back tap undoes exactly one forward tap: after two turns forward and one back, the bar
    // must stand where the first turn left it.
    tap(stage, 0.1);
    advance(kTurn);
    EXPECT_EQ(bar(stage)->value(), turned);

    // Measured while the top strip is still shown, so the comparison below proves that the chart
    // takes over the room the strip gives up.
    const int chartHeight = stage->chartView()->height();
    tap(stage, 0.5);
    EXPECT_FALSE(stage->controlsVisible());
    EXPECT_FALSE(stage->topStrip()->isVisible());
    EXPECT_GT(stage->chartView()->height(), chartHeight);
    EXPECT_TRUE(stage->transportPill()->isVisible()) << "the pill stays in clean stage";
    tap(stage, 0.5);
    EXPECT_TRUE(stage->controlsVisible());
    EXPECT_TRUE(stage->topStrip()->isVisible());
    EXPECT_TRUE(stage->hasFocus());
}

TEST_F(StagePageTest, ANarrowingTopStripDropsItsButtonsInOrderWhileCloseStays)
{
    const Song a = addSong(QStringLiteral("A song with a title"), QStringLiteral("[G]Words {c: a comment}"), QStringLiteral("G"), 120);
    const Song b = addSong(QStringLiteral("Another"), QStringLiteral("[C]Words"));
    PerformanceScreen *stage = open({a, setOf({a, b}, 0), {}});
    const char *const order[] = {"stageSmaller", "stageBigger", "stageCommentsToggle", "stageChordsToggle", "stageMetronomeToggle"};
    // Holds the first width at which each button was gone; 0 means it has not been dropped yet.
    std::vector<int> droppedAt(std::size(order), 0);
    // Narrows the window from 700 to 150 pixels in steps of 10 and lets the layout settle at each
    // width. The close button must be visible at every step, while the position label only has to
    // exist.
    for (int width = 700; width >= 150; width -= 10) {
        root.resize(width, 600);
        settle();
        ASSERT_NE(stripButton(stage, "stageClose"), nullptr) << width;
        ASSERT_NE(stage->topStrip()->findChild<QWidget *>(QStringLiteral("stagePosition")), nullptr) << width;
        for (std::size_t i = 0; i < std::size(order); ++i) {
            // Only the first disappearance is kept, so later and narrower widths do not overwrite
            // it.
            if (droppedAt[i] == 0 && stripButton(stage, order[i]) == nullptr)
                droppedAt[i] = width;
        }
    }
    for (std::size_t i = 0; i < std::size(order); ++i) {
        EXPECT_GT(droppedAt[i], 0) << order[i] << " never folds";
        if (i > 0) {
            // Equal widths are allowed, because two buttons may fold within the same step of 10
            // pixels. If one goes at 480 and the next at 450 the order holds; the reverse fails.
            EXPECT_GE(droppedAt[i - 1], droppedAt[i]) << order[i - 1] << " folds before " << order[i];
        }
    }

    // Folding must not be permanent: once there is room again, each of the dropped buttons comes
    // back.
    root.resize(1000, 700);
    settle();
    for (const char *name : order)
        EXPECT_NE(stripButton(stage, name), nullptr) << name;
    EXPECT_NE(stripButton(stage, "stageSidebarToggle"), nullptr);
}

// Two conditions decide whether the sidebar shows: the window's width and the collapsed flag. The
// flag can be flipped while the window is too narrow to show any effect, and it counts again once
// the window is wide enough.
TEST_F(StagePageTest, ANarrowWindowHidesTheSidebarAndItsToggleWhileSStillFlipsIt)
{
    const Song a = addSong(QStringLiteral("Alpha"), QStringLiteral("[G]One"));
    const Song b = addSong(QStringLiteral("Bravo"), QStringLiteral("[C]Two"));
    PerformanceScreen *stage = open({a, setOf({a, b}, 0), {}});
    EXPECT_TRUE(stage->sidebarShown());
    EXPECT_TRUE(stage->sidebar()->isVisible());
    EXPECT_EQ(stage->sidebar()->width(), int(kStageSidebarWidthPx));
    // QRect::right() is x + width - 1, so a sidebar flush with the stage's edge ends at the
    // stage's width minus one.
    EXPECT_EQ(stage->sidebar()->geometry().right(), stage->width() - 1);

    // 719 is the widest window without a sidebar; 720, used below, is the first that has room for
    // it.
    root.resize(719, 600);
    settle();
    EXPECT_FALSE(stage->sidebarShown());
    EXPECT_FALSE(stage->sidebar()->isVisible());
    EXPECT_EQ(stripButton(stage, "stageSidebarToggle"), nullptr);
    press(Qt::Key_S);
    EXPECT_TRUE(stage->sidebarState().collapsed());
    press(Qt::Key_S);
    EXPECT_FALSE(stage->sidebarState().collapsed());
    // The third press leaves the flag collapsed on purpose, so that widening to 720 brings back
    // only the toggle button and the click on it has something to open.
    press(Qt::Key_S);

    root.resize(720, 600);
    settle();
    EXPECT_FALSE(stage->sidebarShown()) << "collapsed";
    EXPECT_NE(stripButton(stage, "stageSidebarToggle"), nullptr);
    QTest::mouseClick(stripButton(stage, "stageSidebarToggle"), Qt::LeftButton);
    settle();
    EXPECT_TRUE(stage->sidebarShown());
    EXPECT_TRUE(stage->hasFocus());
}

TEST_F(StagePageTest, TheSidebarHighlightOpensMovesAndJumpsAndEnterPassesOnWithoutASidebar)
{
    const Song a = addSong(QStringLiteral("Alpha"), QStringLiteral("[G]One"));
    const Song b = addSong(QStringLiteral("Bravo"), QStringLiteral("[C]Two"));
    const Song c = addSong(QStringLiteral("Charlie"), QStringLiteral("[D]Three"));
    PerformanceScreen *stage = open({a, setOf({a, b, c}, 0), {}});
    press(Qt::Key_S);
    ASSERT_FALSE(stage->sidebarShown());

    // On a collapsed sidebar the first Ctrl+Down only opens it. It must not scroll the chart
    // either, although plain Down turns pages.
    press(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_TRUE(stage->sidebarShown());
    EXPECT_EQ(stage->sidebarState().highlight(), std::nullopt) << "opening moves no highlight";
    EXPECT_EQ(bar(stage)->value(), 0);

    // With no highlight set, moving starts from the current song: index 0 goes to 1 and then to 2.
    // The three presses up after it give 1, 0 and again 0, since the highlight stops at the first
    // row.
    press(Qt::Key_Down, Qt::ControlModifier);
    press(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(stage->sidebarState().highlight(), 2);
    press(Qt::Key_Up, Qt::ControlModifier);
    press(Qt::Key_Up, Qt::ControlModifier);
    press(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(stage->sidebarState().highlight(), 0);
    // Only the highlighted row carries the tooltip for Enter, so row 1 must have none while row 0
    // is highlighted.
    auto *jumpTip = stage->sidebar()->row(0)->findChild<ShortcutTooltip *>();
    ASSERT_NE(jumpTip, nullptr) << "the highlighted row tells its key";
    EXPECT_EQ(jumpTip->message(), u"Jump to song"_qs);
    EXPECT_EQ(jumpTip->keysLabel(), u"Enter"_qs);
    EXPECT_EQ(stage->sidebar()->row(1)->findChild<ShortcutTooltip *>(), nullptr);
    press(Qt::Key_Return);
    EXPECT_EQ(index(stage), 0) << "Enter on the current song does nothing";

    press(Qt::Key_Down, Qt::ControlModifier);
    // The keypad's Enter is a different Qt key from Return and carries its own modifier, yet it
    // must jump too. Jumping clears the highlight.
    press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(index(stage), 1);
    EXPECT_EQ(stage->sidebarState().highlight(), std::nullopt);
    EXPECT_TRUE(stage->hasFocus());

    QTest::mouseClick(stage->sidebar()->row(2), Qt::LeftButton);
    settle();
    EXPECT_EQ(index(stage), 2);
    EXPECT_TRUE(stage->hasFocus());

    // While the sidebar shows, Enter is consumed even with no highlight to jump to. At 700 pixels
    // the sidebar is gone, and the key is left for others.
    EXPECT_TRUE(dispatched(stage, Qt::Key_Return));
    root.resize(700, 600);
    settle();
    EXPECT_FALSE(dispatched(stage, Qt::Key_Return)) << "without a sidebar Enter passes on";
}

TEST_F(StagePageTest, CtrlWithPlusMinusOrZeroDoesNothingWhilePlainOnesSizeTheText)
{
    const Song song = addSong(QStringLiteral("Song"), longChart(40));
    PerformanceScreen *stage = open({song, std::nullopt, {}});
    const double automatic = stage->textFit().shownSize();
    for (int key : {Qt::Key_Plus, Qt::Key_Equal, Qt::Key_Minus, Qt::Key_0}) {
        // Checked two ways: the dispatcher must report the key as consumed, and the same key sent
        // through the window must leave both the manual and the fitted size alone.
        EXPECT_TRUE(dispatched(stage, key, Qt::ControlModifier));
        press(key, Qt::ControlModifier);
        EXPECT_EQ(stage->textFit().manualSize(), std::nullopt) << key;
        EXPECT_EQ(stage->textFit().shownSize(), automatic) << key;
    }

    // The automatic fit may already be the smallest size, where Minus could change nothing, so the
    // test then goes up instead. A step is 2 either way: from 24, Minus gives 22.
    const bool roomToShrink = automatic > PerformanceTextFitController::kMinSize;
    press(roomToShrink ? Qt::Key_Minus : Qt::Key_Plus);
    const double manual = automatic + (roomToShrink ? -2 : 2);
    EXPECT_EQ(stage->textFit().manualSize(), manual);
    EXPECT_DOUBLE_EQ(stage->chartView()->lyricSize(), manual);
    const QString key = PerformanceTextFitController::manualSizeSettingKey(song.id());
    // Nothing is stored until the write delay has passed.
    EXPECT_EQ(setting(key), std::nullopt);
    advance(PerformanceTextFitController::kWriteDelay);
    EXPECT_EQ(setting(key), QString::number(int(manual)));

    // Going back to automatic is stored without waiting: the setting reads 0 at once, with no
    // advance in between. That 0 stands for no manual size, and the size fitted at the start
    // returns.
    press(Qt::Key_0);
    EXPECT_EQ(setting(key), QStringLiteral("0"));
    EXPECT_EQ(stage->textFit().manualSize(), std::nullopt);
    EXPECT_EQ(stage->textFit().shownSize(), automatic);
    EXPECT_DOUBLE_EQ(stage->chartView()->lyricSize(), automatic);
}

TEST_F(StagePageTest, TheKeyFactNamesTheKeyTheShownChordsAreIn)
{
    struct Case {
        const char *name;
        QString chart;
        std::optional<QString> key;
        std::optional<QString> keyOverride; // in a set when given
        StageHandover handed;
        QString chord; // the first chord as shown
        QString facts;
        bool accent;   // the key fact in the chord accent
    };
    // Handed steps are semitones and count only where no set entry has its own key: G up 2 is A.
    // In the second row 5 steps would give C, but the entry's A wins. In the third, the chart's
    // own {key: D} is the base for the move to E. With no key known, the chord still moves from D
    // up 3 to F, but the facts line names no key.
    const Case cases[] = {
        {"handed steps outside a set", QStringLiteral("[G]Words"), QStringLiteral("G"), std::nullopt, {2, 0}, QStringLiteral("A"),
         QStringLiteral("A · Artist"), false},
        {"the entry wins over handed steps", QStringLiteral("[G]Words"), QStringLiteral("G"), QStringLiteral("A"), {5, 0},
         QStringLiteral("A"), QStringLiteral("A · Artist"), true},
        {"a key only in the chart", QStringLiteral("{key: D}\n[D]Words"), std::nullopt, QStringLiteral("E"), {}, QStringLiteral("E"),
         QStringLiteral("E · Artist"), true},
        {"no key at all", QStringLiteral("[D]Words"), std::nullopt, std::nullopt, {3, 0}, QStringLiteral("F"), QStringLiteral("Artist"),
         false},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const Song song = addSong(QString::fromLatin1(row.name), row.chart, row.key);
        std::optional<SetlistPlayContext> set;
        // Only rows with an override run inside a set; the others open the song alone, and the
        // facts below are then asked for with a null context.
        if (row.keyOverride)
            set = setOf({song}, 0, {}, {row.keyOverride});
        PerformanceScreen *stage = open({song, set, row.handed});
        const QString shown = stage->chartView()->arguments().song.toChordPro();
        EXPECT_TRUE(shown.contains(QStringLiteral("[") + row.chord + QStringLiteral("]"))) << shown.toStdString();
        EXPECT_EQ(factsLine(stage), row.facts);
        const std::vector<StageFact> facts = stage->stage().facts(set ? &*stage->playthrough().context() : nullptr);
        // The key fact comes first when there is one, so the front fact's flag tells whether the
        // key came from the set entry.
        EXPECT_EQ(!facts.empty() && facts.front().overridden, row.accent);
        press(Qt::Key_F5);
        ASSERT_EQ(stageOnTop(), nullptr);
    }
}

TEST_F(StagePageTest, CleanStageTogglesASyncedChartEditAndTheChartFontEachFitTheTextAgain)
{
    const Song song = addSong(QStringLiteral("Song"), longChart(30));
    PerformanceScreen *stage = open({song, std::nullopt, {}});
    // The count is taken again after each change below, so each check proves a fit caused by that
    // one change and not by an earlier one.
    int fits = stage->fitCount();
    ASSERT_GE(fits, 1);
    const double fitted = stage->textFit().shownSize();
    EXPECT_DOUBLE_EQ(stage->chartView()->lyricSize(), fitted);

    press(Qt::Key_H);
    EXPECT_FALSE(stage->showChords());
    EXPECT_EQ(setting(QString::fromLatin1(PerformanceScreen::kShowChordsKey)), QStringLiteral("false"));
    EXPECT_GT(stage->fitCount(), fits) << "chords toggle";
    EXPECT_GE(stage->textFit().shownSize(), fitted) << "less to show never needs a smaller size";
    fits = stage->fitCount();

    press(Qt::Key_C);
    EXPECT_GT(stage->fitCount(), fits) << "comments toggle";
    fits = stage->fitCount();

    tap(stage, 0.5);
    // Clean stage changes the chart's height, and a fit caused by a new size waits for the
    // debounce. The other changes here are checked without advancing the clock.
    advance(StageFitScheduler::kResizeDebounce);
    EXPECT_GT(stage->fitCount(), fits) << "clean stage";
    fits = stage->fitCount();

    SongChanges changes;
    changes.chordproBody = longChart(60);
    // Written to the repository behind the stage's back, as a sync would do it; the stage has to
    // notice the stored song changing. Twice as many lines must not end up in larger text than the
    // first fit.
    awaitTask(repositories.songs().update(stage->stage().song().copyWith(changes)));
    settleLibrary();
    EXPECT_EQ(stage->stage().song().chordproBody(), longChart(60));
    EXPECT_GT(stage->fitCount(), fits) << "synced chart edit";
    EXPECT_LE(stage->textFit().shownSize(), fitted);
    fits = stage->fitCount();

    chartFont.set(ChartFontChoice::jetBrainsMono);
    settleLibrary();
    EXPECT_GT(stage->fitCount(), fits) << "chart font";
    EXPECT_EQ(stage->chartView()->arguments().fontFamily, chartFontFamily(ChartFontChoice::jetBrainsMono));
}

TEST_F(StagePageTest, ResizingThroughSeveralSizesFitsOnceAtTheLast)
{
    const Song song = addSong(QStringLiteral("Song"), longChart(30));
    PerformanceScreen *stage = open({song, std::nullopt, {}});
    const int fits = stage->fitCount();
    for (const QSize size : {QSize(900, 640), QSize(960, 660), QSize(1100, 760)}) {
        root.resize(size);
        settle();
        // Part of the debounce passes after each size, and still no fit may have run after the
        // third. One full debounce later there is exactly one, made for the final viewport size.
        advance(50ms);
    }
    EXPECT_EQ(stage->fitCount(), fits);
    advance(StageFitScheduler::kResizeDebounce);
    EXPECT_EQ(stage->fitCount(), fits + 1);
    EXPECT_EQ(stage->fitScheduler().lastSize(), QSizeF(stage->chartView()->viewport()->size()));
}

TEST_F(StagePageTest, AStoredManualSizeIsShownWithinItsBounds)
{
    const Song song = addSong(QStringLiteral("Song"), longChart(30));
    // 50 lies above the largest size, so the stage must limit the stored value when it loads it.
    awaitTask(repositories.settings().setInt(PerformanceTextFitController::manualSizeSettingKey(song.id()), 50));
    PerformanceScreen *stage = open({song, std::nullopt, {}});
    EXPECT_EQ(stage->textFit().manualSize(), PerformanceTextFitController::kMaxSize);
    EXPECT_DOUBLE_EQ(stage->chartView()->lyricSize(), PerformanceTextFitController::kMaxSize);
}

TEST_F(StagePageTest, AnEmptyChartShowsThePanelWithoutAnEditActionAndTurnsStillMoveThroughTheSet)
{
    const Song empty = addSong(QStringLiteral("Empty"), QString());
    const Song next = addSong(QStringLiteral("Next"), QStringLiteral("[G]Words"));
    PerformanceScreen *stage = open({empty, setOf({empty, next}, 0), {}});
    ASSERT_NE(stage->emptyChartPanel(), nullptr);
    EXPECT_TRUE(stage->emptyChartPanel()->isVisible());
    // The panel must not offer any button on stage, so none may be found among its children.
    EXPECT_EQ(stage->emptyChartPanel()->findChild<QAbstractButton *>(), nullptr);
    // An empty chart has nothing to scroll, so the first turn already moves on to the next song,
    // and the panel gives way to the chart view.
    press(Qt::Key_PageDown);
    EXPECT_EQ(index(stage), 1);
    EXPECT_EQ(stage->emptyChartPanel(), nullptr);
    EXPECT_TRUE(stage->chartView()->isVisible());
    press(Qt::Key_Escape);

    // A chart that arrives from elsewhere replaces the panel, and the keys still reach the stage.
    stage = open({empty, std::nullopt, {}});
    ASSERT_NE(stage->emptyChartPanel(), nullptr);
    SongChanges changes;
    changes.chordproBody = QStringLiteral("[G]Words at last");
    awaitTask(repositories.songs().update(stage->stage().song().copyWith(changes)));
    settleLibrary();
    EXPECT_EQ(stage->emptyChartPanel(), nullptr);
    EXPECT_TRUE(stage->chartView()->isVisible());
    // Toggling the chords proves that keys still arrive after the panel was replaced; had the
    // focus gone with the panel, H would change nothing.
    press(Qt::Key_H);
    EXPECT_FALSE(stage->showChords());
}

TEST_F(StagePageTest, HelpListsTheSixteenRowsAndGivesTheFocusBack)
{
    const Song song = addSong(QStringLiteral("Song"), QStringLiteral("[G]Words"));
    PerformanceScreen *stage = open({song, std::nullopt, {}});
    EXPECT_EQ(registry.forScreen(QString::fromLatin1(PerformanceScreen::kScreenName)).size(), 16u);
    press(Qt::Key_F1);
    ASSERT_NE(openHelp(), nullptr);
    // The first Escape closes only the help and gives the focus back to the stage; the second
    // closes the stage, which takes its rows out of the registry.
    press(Qt::Key_Escape);
    EXPECT_EQ(openHelp(), nullptr);
    EXPECT_EQ(stageOnTop(), stage);
    EXPECT_TRUE(stage->hasFocus());
    press(Qt::Key_Escape);
    EXPECT_EQ(stageOnTop(), nullptr);
    EXPECT_TRUE(registry.forScreen(QString::fromLatin1(PerformanceScreen::kScreenName)).empty());
}

TEST_F(StagePageTest, TheDisplayStaysAwakeAndTheWindowFullScreenWhileTheStageIsOpen)
{
    QtWindowFullScreen window(root);
    // Must be set before the stage opens, because the services are put together at that moment and
    // take this pointer. The real window replaces the fixture's fake so that the root's
    // full-screen state can be checked.
    fullScreen = &window;
    const QRect before = root.geometry();
    const Song song = addSong(QStringLiteral("Song"), QStringLiteral("[G]Words"));
    open({song, std::nullopt, {}});
    EXPECT_TRUE(keepAwake.awake);
    EXPECT_TRUE(root.isFullScreen());

    press(Qt::Key_Escape);
    // The whole list is compared, so a second request to stay awake or a missing release would
    // fail as well.
    EXPECT_EQ(keepAwake.calls, QStringList({QStringLiteral("keepAwake"), QStringLiteral("allowSleep")}));
    EXPECT_FALSE(root.isFullScreen());
    EXPECT_EQ(root.geometry(), before);
}

TEST_F(StagePageTest, EachKeyRunsTheFirstOfTheStagesCommandsThatHoldsItWhateverShiftAltOrMetaSay)
{
    const Song song = addSong(QStringLiteral("Song"), QStringLiteral("[G]Words"));
    PerformanceScreen *stage = open({song, std::nullopt, {}});
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char *command; // none: the stage leaves the key alone
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    // Several commands can hold the same key, so their order decides: Ctrl+Down must find the
    // sidebar command before the page turn that plain Down gets. Ctrl+Right has no such earlier
    // command and turns the page. Ctrl is not blocked as a whole either: Ctrl+S is taken without
    // effect, while Ctrl+C still toggles the comments.
    const Case cases[] = {
        {Qt::Key_Down, ctrl, "stage.sidebarDown"},
        {Qt::Key_Up, ctrl | Qt::ShiftModifier, "stage.sidebarUp"},
        {Qt::Key_Down, {}, "stage.turnAdvance"},
        {Qt::Key_PageDown, Qt::AltModifier, "stage.turnAdvance"},
        {Qt::Key_Right, ctrl, "stage.turnAdvance"},
        {Qt::Key_Left, {}, "stage.turnBack"},
        {Qt::Key_Up, {}, "stage.turnBack"},
        {Qt::Key_PageUp, Qt::MetaModifier, "stage.turnBack"},
        {Qt::Key_Home, {}, "stage.scrollHome"},
        {Qt::Key_End, Qt::ShiftModifier, "stage.scrollEnd"},
        // Home and End scroll as the chart's scroll keys do: never with Ctrl, Alt or Meta.
        {Qt::Key_Home, ctrl, nullptr},
        {Qt::Key_End, Qt::AltModifier, nullptr},
        {Qt::Key_Enter, Qt::KeypadModifier, "stage.jumpToHighlight"},
        {Qt::Key_Return, {}, "stage.jumpToHighlight"},
        {Qt::Key_Escape, {}, "stage.close"},
        {Qt::Key_F5, ctrl, "stage.close"},
        {Qt::Key_F1, {}, "stage.help"},
        {Qt::Key_Equal, {}, "stage.enlarge"},
        {Qt::Key_Plus, Qt::ShiftModifier, "stage.enlarge"},
        {Qt::Key_Plus, Qt::KeypadModifier, "stage.enlarge"},
        {Qt::Key_Minus, {}, "stage.shrink"},
        {Qt::Key_0, {}, "stage.resetFit"},
        // Ctrl with +, - or 0 is taken and does nothing: no zoom of the whole window on stage.
        {Qt::Key_Equal, ctrl, "stage.takenKeys"},
        {Qt::Key_Plus, ctrl | Qt::ShiftModifier, "stage.takenKeys"},
        {Qt::Key_Minus, ctrl, "stage.takenKeys"},
        {Qt::Key_0, ctrl, "stage.takenKeys"},
        {Qt::Key_S, ctrl, "stage.takenKeys"},
        {Qt::Key_S, {}, "stage.toggleSidebar"},
        {Qt::Key_H, Qt::ShiftModifier, "stage.toggleChords"},
        {Qt::Key_C, ctrl, "stage.toggleComments"},
        {Qt::Key_M, {}, "stage.toggleMetronome"},
        {Qt::Key_A, Qt::AltModifier, "stage.toggleAutoscroll"},
        {Qt::Key_Comma, {}, "stage.slower"},
        {Qt::Key_Less, Qt::ShiftModifier, "stage.slower"},
        {Qt::Key_BracketLeft, {}, "stage.slower"},
        {Qt::Key_Period, {}, "stage.faster"},
        {Qt::Key_BracketRight, ctrl, "stage.faster"},
        {Qt::Key_Space, {}, "stage.takenKeys"},
        {Qt::Key_Space, Qt::ShiftModifier, "stage.takenKeys"},
        {Qt::Key_Tab, {}, nullptr},
        {Qt::Key_Q, ctrl, nullptr},
        {Qt::Key_1, {}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " with modifiers " + std::to_string(int(c.modifiers)));
        const Command *command = commandForKey(stage->commands(), KeyPress::fromQt(c.key, c.modifiers).combination);
        // A null name becomes an empty QString, which equals the empty id used when no command is
        // found, so rows with nullptr check that the stage leaves the key alone.
        EXPECT_EQ(command != nullptr ? command->id : QString(), QString::fromLatin1(c.command));
    }
}

TEST_F(StagePageTest, SixteenHelpRowsAndTheStripsTooltipsMadeFromTheStagesCommands)
{
    const Song song = addSong(QStringLiteral("Song"), QStringLiteral("[G]Words"));
    PerformanceScreen *stage = open({song, std::nullopt, {}});
    // Each tooltip hangs on its button as a child object, so it can be found and its key label
    // compared without hovering.
    for (const auto &[button, keys] : {std::pair{"stageClose", "Esc or F5"}, std::pair{"stageSmaller", "-"}, std::pair{"stageBigger", "+"},
                                       std::pair{"stageChordsToggle", "H"}, std::pair{"stageCommentsToggle", "C"}}) {
        QWidget *shown = stripButton(stage, button);
        ASSERT_NE(shown, nullptr) << button;
        ASSERT_NE(shown->findChild<ShortcutTooltip *>(), nullptr) << button;
        EXPECT_EQ(shown->findChild<ShortcutTooltip *>()->keysLabel(), QString::fromLatin1(keys)) << button;
    }
    QStringList rows;
    for (const ShortcutEntry &entry : registry.forScreen(QString::fromLatin1(PerformanceScreen::kScreenName))) {
        // The rows only describe keys. With activators or an intent the registry could act on a
        // key as well, while here the stage's own commands run it.
        EXPECT_TRUE(entry.activators.empty() && !entry.intent) << "documentation only: " << entry.keysLabel.toStdString();
        rows << entry.keysLabel + QStringLiteral(" | ") + entry.description + (entry.isGesture ? QStringLiteral(" | gesture") : QString());
    }
    // Compared as one list, so the order of the rows counts as much as their wording, and an extra
    // or missing row fails.
    EXPECT_EQ(rows, (QStringList{
                        u"PgDn / Right / Down | Turn the page; at the end, next song in the set"_qs,
                        u"PgUp / Left / Up | Turn back; at the top, previous song in the set"_qs,
                        u"Home / End | Jump to top / bottom"_qs,
                        u"Tap edges / center | Edges turn pages; center toggles clean stage | gesture"_qs,
                        u"A | Play/pause autoscroll"_qs,
                        u"< / > | Autoscroll slower/faster"_qs,
                        u"+ / - | Bigger/smaller text"_qs,
                        u"0 | Auto-fit text"_qs,
                        u"H | Show/Hide chords"_qs,
                        u"C | Show/Hide comments"_qs,
                        u"S | Show/Hide setlist"_qs,
                        u"Ctrl+Up / Ctrl+Down | Move setlist highlight (opens the sidebar first)"_qs,
                        u"Enter | Jump to highlighted song (sidebar open)"_qs,
                        u"M | Metronome (starts with the count-in from Settings)"_qs,
                        u"F1 | This help"_qs,
                        u"Esc or F5 | Exit Performance Mode"_qs,
                    }));
}
