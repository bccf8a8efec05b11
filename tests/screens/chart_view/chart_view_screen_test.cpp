/*
 * Tests the chart page as a whole: transposing and capo, saving, edit rights, key labels, text
 * size, chord help, the top bar, printing, the first-run tour, themes and fonts. The tests press
 * the page's real keys and then read its model, its widgets, the stored song and the settings.
 * Dialogs, the editor and the print preview are replaced through the fixture's seams, which must
 * be set before the key that uses them. Songs played from a set carry overrides and write to the
 * set entry, while songs opened alone save into the chart.
 */
#include "chart_view_fixture.h"

#include "screens/autoscroll/autoscroll_transport_pill.h"
#include "screens/chart/chart_canvas.h"
#include "screens/chart/chord_pro_view.h"
#include "screens/chords/chord_help_panel.h"
#include "shell/keyboard/key_caps_label.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/root/app_top_bar.h"
#include "shell/tour/coach_mark_overlay.h"
#include "shell/tour/coach_mark_target.h"
#include "shell/tour/first_run_coach_tour_host.h"
#include "shell/tour/model/first_run_coach_tour.h"
#include "shell/widgets/metadata_pill.h"
#include "shell/widgets/nav_toggle_button.h"
#include "shell/widgets/stepper_control.h"
#include "support/wait_until.h"
#include "support/widget_grab.h"

#include <QLabel>
#include <QPushButton>

using namespace std::chrono_literals;

namespace {

// Besides its chords, this chart holds a # line, an empty {c} and the label [Chorus], which looks
// like a chord but is not one. Saving must move the chords and leave those three as they are.
const QString kGChart = QStringLiteral("# arranged for the band\n{title: Road}\n{key: G}\n{c}\n[Chorus]\n[G]Down the [C]road [D]we go\n");

QString pillText(ChartViewScreen *screen, const char *name)
{
    auto *pill = screen->controlRow()->pillStrip()->findChild<MetadataPill *>(QString::fromLatin1(name));
    return pill != nullptr ? pill->label()->text() : QStringLiteral("<none>");
}

// Builds a set of one song at position 0, with optional key and tempo overrides. Changed entries
// are appended to written if it is given and are otherwise dropped. The callback keeps the bare
// pointer, so the vector must outlive the page.
SetlistPlayContext setWith(const Song &song, std::optional<QString> keyOverride, std::vector<SetlistEntry> *written = nullptr,
                           std::optional<qint64> tempoOverride = std::nullopt)
{
    SetlistEntry entry({.songId = song.id(), .order = 0, .keyOverride = std::move(keyOverride), .tempoOverride = tempoOverride});
    return SetlistPlayContext({{song, entry}}, 0, {std::nullopt}, [written](int, SetlistEntry changed) -> Task<> {
        if (written)
            written->push_back(changed);
        co_return;
    });
}

} // namespace

TEST_F(ChartViewFixture, ASetEntryOpensInItsKeyAndWritesItsOverridesBack)
{
    const Song song = addSong(QStringLiteral("Road"), kGChart, QStringLiteral("G"));
    std::vector<SetlistEntry> written;
    ChartViewScreen *screen = open({song, setWith(song, QStringLiteral("A"), &written), std::nullopt});
    // The song is in G and the entry asks for A, two semitones up, so the page starts at +2
    // without a key press.
    EXPECT_EQ(screen->model().transposeSteps(), 2);
    EXPECT_EQ(pillText(screen, "keyPill"), QStringLiteral("Key G → A (+2)"));
    EXPECT_EQ(row(screen)->saveButton(), nullptr);

    press(Qt::Key_Plus, Qt::ShiftModifier);
    EXPECT_EQ(screen->model().transposeSteps(), 3);
    ASSERT_EQ(written.size(), 1u);
    // One more step makes +3, and three semitones above G is A#. The entry stores the resulting
    // key and not the number of steps.
    EXPECT_EQ(written.back().keyOverride(), QStringLiteral("A#"));
    EXPECT_EQ(row(screen)->transposeStepper()->valueText(), QStringLiteral("+3"));

    // In a set Ctrl+S saves nothing into the song.
    press(Qt::Key_S, Qt::ControlModifier);
    settleLibrary();
    // The page has no save button in a set, and the shortcut must agree with that: no edit is
    // requested and the stored chart stays as it was.
    EXPECT_TRUE(localEdit.calls.empty());
    EXPECT_EQ(stored(song.id()).chordproBody(), kGChart);
}

// With a capo the player's shapes go down by as many semitones as the capo goes up, so the song
// still sounds in its key. Saving writes that into the chart without changing the key.
TEST_F(ChartViewFixture, SavingACapoMovesOnlyTheChordsOfTheStoredChart)
{
    const Song song = addSong(QStringLiteral("Road"), kGChart, QStringLiteral("G"));
    ChartViewScreen *screen = open({song, std::nullopt, std::nullopt});
    ASSERT_NE(row(screen)->saveButton(), nullptr);
    EXPECT_EQ(row(screen)->saveButton()->text(), QStringLiteral("Transpose/capo saved"));
    // Ctrl and the = key work as Ctrl +, so the user need not hold Shift. Two presses bring the
    // capo to 2.
    press(Qt::Key_Equal, Qt::ControlModifier);
    press(Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(screen->model().capo(), 2);
    EXPECT_EQ(row(screen)->saveButton()->text(), QStringLiteral("Save transpose/capo"));
    EXPECT_EQ(pillText(screen, "capoPill"), QStringLiteral("Capo 2"));

    press(Qt::Key_S, Qt::ControlModifier);
    settleLibrary();
    // With the capo at 2 each chord drops two semitones: G becomes F, C becomes A# and D becomes
    // C. The key stays G, {capo:2} is put in front, and the # line, {c} and [Chorus] come through
    // untouched.
    EXPECT_EQ(stored(song.id()).chordproBody(),
              QStringLiteral("{capo:2}\n# arranged for the band\n{title: Road}\n{key:G}\n{c}\n[Chorus]\n[F]Down the [A#]road [C]we go\n"));
    EXPECT_EQ(stored(song.id()).songKey(), QStringLiteral("G"));
    EXPECT_EQ(screen->model().transposeSteps(), 0);
    // The saved capo must still read 2, not be reset or counted a second time, and with nothing
    // left to save the button turns itself off.
    EXPECT_EQ(screen->model().capo(), 2);
    EXPECT_EQ(row(screen)->saveButton()->text(), QStringLiteral("Transpose/capo saved"));
    EXPECT_FALSE(row(screen)->saveButton()->isEnabled());
}

TEST_F(ChartViewFixture, WithoutTheEditRightKTAndCtrlSDoNothingAndLeaveTheHelp)
{
    const Song song = addSong(QStringLiteral("Road"), kGChart, QStringLiteral("G"), 100);
    int dialogs = 0;
    seams.showKeyDialog = [&dialogs](QWidget *, std::optional<QString>) -> Task<std::optional<QString>> {
        ++dialogs;
        co_return QStringLiteral("A");
    };
    seams.showTempoDialog = [&dialogs](QWidget *, std::optional<qint64>, QString) -> Task<std::optional<TempoDialogResult>> {
        ++dialogs;
        co_return TempoDialogResult{104, QStringLiteral("4/4")};
    };
    scope.set(BandScope{false, false});
    ChartViewScreen *screen = open({song, std::nullopt, std::nullopt});
    // A step up gives Ctrl+S something to save, so the empty list of edits further down shows that
    // the missing right held it back and not a lack of changes.
    press(Qt::Key_Plus, Qt::ShiftModifier);
    press(Qt::Key_S, Qt::ControlModifier);
    press(Qt::Key_K);
    press(Qt::Key_T);
    settleLibrary();
    EXPECT_TRUE(localEdit.calls.empty());
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(stored(song.id()).chordproBody(), kGChart);
    EXPECT_EQ(stored(song.id()).tempo(), 100);
    EXPECT_EQ(screen->topBar()->findChild<QPushButton *>(QStringLiteral("editButton")), nullptr);
    QStringList listed;
    for (const ShortcutEntry &entry : registry.forScreen(QString::fromLatin1(ChartViewScreen::kScreenName))) {
        // Just the entries meant for the help are collected. E, K and Ctrl+S have to be gone from
        // them, while T stays listed although its dialog did not open.
        if (entry.isListedInHelp())
            listed << entry.keysLabel;
    }
    for (const char *gone : {"E", "K", "Ctrl+S"})
        EXPECT_FALSE(listed.contains(QString::fromLatin1(gone))) << gone;
    EXPECT_TRUE(listed.contains(QStringLiteral("T")));
}

// The keys texts of the help rows, the menu rows and the menu's steppers, as the page's keys make them.
TEST_F(ChartViewFixture, TheHelpAndTheMenuNameThePagesKeys)
{
    ChartViewScreen *screen = open({addSong(QStringLiteral("Road"), kGChart, QStringLiteral("G")), std::nullopt, std::nullopt});
    QStringList help;
    for (const ShortcutEntry &entry : registry.forScreen(QString::fromLatin1(ChartViewScreen::kScreenName)))
        help << entry.keysLabel;
    // The entries are joined in the order the registry gives them, without filtering for the help,
    // so single keys and their combined rows such as "+ / -" appear side by side. The comparison
    // therefore fixes the order as well as the labels.
    EXPECT_EQ(help.join(u'|'), u"E|K|Shift +|Shift -|Ctrl +|Ctrl -|Ctrl+S|Ctrl+C|Ctrl+P|F5|H|C|N|+|-|+ / -|D|I|Ctrl+Up|Ctrl+Down|"
                               "Ctrl+Up / Ctrl+Down|Space|Shift+Space|M|F|T|Home|End|A|<|>|< / >|Ctrl+B"_qs);
    QStringList rows;
    for (const GlobalMenuItem &item : menu.buildItems()) {
        // A row is the label and its keys, with "-" where there are none; a stepper adds its two
        // keys. Transpose has no key of its own and so reads "Transpose - Shift -/Shift +".
        QString text = item.label + QStringLiteral(" ") + item.keysLabel.value_or(QStringLiteral("-"));
        if (item.stepper)
            text += QStringLiteral(" ") + item.stepper->decrementKeysLabel + QStringLiteral("/") + item.stepper->incrementKeysLabel;
        rows << text;
    }
    EXPECT_EQ(rows.join(u'|'), u"Perform F5|Metronome M|Play/pause autoscroll A|Hide chords H|Hide comments C|Hide my notes N|"
                               "Show chord help D|Transpose - Shift -/Shift +|Capo - Ctrl -/Ctrl +|Text size - -/+|Edit song E|"
                               "Add general comment -|Add song note -|Export as ChordPro... -|Copy chart to clipboard Ctrl+C|"
                               "Print chart... Ctrl+P|Keyboard shortcuts F1"_qs)
        << rows.join(u'|').toStdString();
    // The page has to be open for its shortcuts and menu to be there, but the pointer itself is
    // not needed. The cast keeps the compiler from warning about it.
    static_cast<void>(screen);
}

// The key warning is for chords that cannot be read against a key: none without chords.
TEST_F(ChartViewFixture, AChartWithChordsButNoKeyWarnsAndOneWithoutChordsDoesNot)
{
    struct Case {
        const char *name;
        QString chart;
        std::optional<QString> key;
        bool warns;
    };
    const Case cases[] = {
        {"chords, no key", QStringLiteral("[G]Down the [C]road\n"), std::nullopt, true},
        {"chords and a key", QStringLiteral("[G]Down the [C]road\n"), QStringLiteral("G"), false},
        {"lyrics only, no key", QStringLiteral("Down the road\nwe go\n"), std::nullopt, false},
    };
    for (const Case &c : cases) {
        ChartViewScreen *screen = open({addSong(QString::fromLatin1(c.name), c.chart, c.key), std::nullopt, std::nullopt});
        // The warning shows in two places, the control row and an icon on the key pill, and both
        // must agree. The pill itself is there in all three cases, with or without a key.
        EXPECT_EQ(row(screen)->keyWarning() != nullptr, c.warns) << c.name;
        auto *pill = row(screen)->pillStrip()->findChild<MetadataPill *>(QStringLiteral("keyPill"));
        ASSERT_NE(pill, nullptr) << c.name;
        EXPECT_EQ(pill->warningIcon() != nullptr, c.warns) << c.name;
        root.pages().remove(screen);
        settle();
    }
}

// The page is opened with an edit service that fails. The transposition stays at +1 on screen, so
// the user's change is not lost, while the stored chart keeps its old text.
TEST_F(ChartViewFixture, AFailedSaveIsShownAndChangesNothing)
{
    const Song song = addSong(QStringLiteral("Road"), kGChart, QStringLiteral("G"));
    FailingSongLocalEdit failing;
    ChartViewScreen *screen = open({song, std::nullopt, std::nullopt}, &failing);
    press(Qt::Key_Plus, Qt::ShiftModifier);
    press(Qt::Key_S, Qt::ControlModifier);
    settleLibrary();
    EXPECT_EQ(root.messages().currentText(), QStringLiteral("Couldn't save your change."));
    EXPECT_EQ(screen->model().transposeSteps(), 1);
    EXPECT_EQ(stored(song.id()).chordproBody(), kGChart);
}

TEST_F(ChartViewFixture, TheTextSizeIsStoredAfterAQuietPeriodAndWhenThePageCloses)
{
    const Song song = addSong(QStringLiteral("Road"), kGChart, QStringLiteral("G"));
    ChartViewScreen *screen = open({song, std::nullopt, std::nullopt});
    // With nothing stored the size comes out as 22 for this call, and the steps are 2 apart: the
    // first press chooses 24 and the second 26.
    EXPECT_EQ(screen->textSize().effective(1000), 22);
    press(Qt::Key_Equal);
    EXPECT_EQ(screen->textSize().chosen(), 24);
    EXPECT_EQ(screen->chartView()->arguments().fontSize, 24);
    // The write waits until the presses stop, so the clock has to move on before the setting is
    // read.
    advance(200ms);
    EXPECT_EQ(setting("chart_text_size"), QStringLiteral("24"));

    press(Qt::Key_Equal);
    // 50 ms is less than the pause given to the first write. The page is removed before the delay
    // is up, so the 26 found afterwards shows that closing the page writes a size still waiting.
    advance(50ms);
    root.pages().remove(screen);
    settle();
    settleLibrary();
    EXPECT_EQ(setting("chart_text_size"), QStringLiteral("26"));
}

// The stored values are deliberately awkward: a text size of 50 lies above the range and comes
// back as 40, and bass is not among the enabled instruments, so the panel falls back to piano, the
// first of them.
TEST_F(ChartViewFixture, StoredDisplaySettingsAreAppliedWhenThePageOpens)
{
    awaitTask(repositories.settings().set(QStringLiteral("chart_text_size"), QStringLiteral("50")));
    awaitTask(repositories.settings().set(QStringLiteral("chord_help_visible"), QStringLiteral("true")));
    awaitTask(repositories.settings().set(QStringLiteral("chord_help_instrument"), QStringLiteral("bass")));
    awaitTask(repositories.settings().set(QStringLiteral("chord_help_instruments_enabled"), QStringLiteral("piano,ukulele")));
    const Song song = addSong(QStringLiteral("Road"), kGChart, QStringLiteral("G"));
    ChartViewScreen *screen = open({song, std::nullopt, std::nullopt});
    EXPECT_EQ(screen->textSize().chosen(), 40);
    ASSERT_NE(screen->chordHelpPanel(), nullptr);
    EXPECT_EQ(screen->chordHelpPanel()->inputs().instrument, ChordDiagramInstrument::piano);
    EXPECT_TRUE(screen->chordHelpPanel()->inputs().side);
}

// The autoscroll pill sits in the chart area's corner, where the chord help panel may open beside
// or below the chart: the pill stays on top whether the panel opens with the page or later.
TEST_F(ChartViewFixture, TheAutoscrollPillStaysOverTheChordHelp)
{
    struct Case {
        const char *name;
        int width;
        bool storedVisible;
    };
    // The width decides where the panel opens: beside the chart at 1400 and below it at 560. The
    // middle case opens the page without the panel and adds it with D, because a widget created
    // later would normally be stacked above the pill.
    const Case cases[] = {{"stored, beside", 1400, true}, {"toggled, beside", 1400, false}, {"stored, below", 560, true}};
    for (const Case &c : cases) {
        // The setting is written in every case, also as false, because the case before left true
        // in the same store.
        awaitTask(repositories.settings().set(QStringLiteral("chord_help_visible"), c.storedVisible ? QStringLiteral("true") : QStringLiteral("false")));
        root.resize(c.width, 760);
        settle();
        ChartViewScreen *screen = open({addSong(QString::fromLatin1(c.name), kGChart, QStringLiteral("G")), std::nullopt, std::nullopt});
        if (!c.storedVisible)
            press(Qt::Key_D);
        ASSERT_NE(screen->chordHelpPanel(), nullptr) << c.name;
        QWidget *area = screen->chordHelpPanel()->parentWidget();
        QWidget *pill = screen->transportPill();
        ASSERT_TRUE(pill->isVisible()) << c.name;
        // childAt gives the innermost visible widget at a point, which may be a button inside the
        // pill and not the pill itself, so a descendant counts too. If the panel lay on top, the
        // panel or one of its parts would come back.
        QWidget *onTop = area->childAt(pill->geometry().center());
        EXPECT_TRUE(onTop == pill || pill->isAncestorOf(onTop)) << c.name;
        root.pages().remove(screen);
        settle();
    }
}

// The song disappears from the repository while its page is open. The page has to leave by itself
// and name the song in the message, since the user did nothing to cause it.
TEST_F(ChartViewFixture, APurgedSongClosesThePageOnceWithItsMessage)
{
    const Song song = addSong(QStringLiteral("Road"), kGChart, QStringLiteral("G"));
    ChartViewScreen *screen = open({song, std::nullopt, std::nullopt});
    EXPECT_EQ(topRoute(), screen);
    awaitTask(repositories.songs().purge(song.id()));
    settleLibrary();
    EXPECT_EQ(topRoute(), firstPage);
    EXPECT_EQ(root.messages().currentText(), QStringLiteral("\"Road\" was removed while you were viewing it."));
}

TEST_F(ChartViewFixture, TheTempoDialogOpensOnTheSongsOwnTempoInASet)
{
    const Song song = addSong(QStringLiteral("Road"), kGChart, QStringLiteral("G"), 100);
    std::optional<qint64> offered;
    seams.showTempoDialog = [&offered](QWidget *, std::optional<qint64> bpm, QString) -> Task<std::optional<TempoDialogResult>> {
        offered = bpm;
        co_return TempoDialogResult{104, QStringLiteral("4/4")};
    };
    // The set entry overrides the tempo with 140, and the pill shows that. The dialog edits the
    // song, not the entry, so it must be offered the song's own 100, and its answer of 104 is
    // stored on the song.
    ChartViewScreen *screen = open({song, setWith(song, std::nullopt, nullptr, 140), std::nullopt});
    EXPECT_EQ(pillText(screen, "tempoPill"), QStringLiteral("140 bpm"));
    press(Qt::Key_T);
    settleLibrary();
    EXPECT_EQ(offered, 100);
    EXPECT_EQ(stored(song.id()).tempo(), 104);
}

TEST_F(ChartViewFixture, NarrowWindowsShowLessAndAnEmptyChartSaysSo)
{
    // At 470 px the transpose stepper and the edit button are left out. The song has no chart text
    // either, so the empty state must take the chart's place.
    root.resize(470, 700);
    settle();
    const Song song = addSong(QStringLiteral("Empty"), QString());
    ChartViewScreen *screen = open({song, std::nullopt, std::nullopt});
    EXPECT_EQ(row(screen)->transposeStepper(), nullptr);
    EXPECT_EQ(screen->topBar()->findChild<QPushButton *>(QStringLiteral("editButton")), nullptr);
    auto *empty = screen->findChild<QWidget *>(QStringLiteral("chartEmptyState"));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    // The text sits in one of several labels inside the empty state, so all of them are searched
    // and one match is enough.
    bool saysNoChart = false;
    for (QLabel *label : empty->findChildren<QLabel *>())
        saysNoChart = saysNoChart || label->text() == QStringLiteral("No chart yet");
    EXPECT_TRUE(saysNoChart);
}

// The top bar's buttons follow the window's width and the display switches as they change on an
// open page, not only as they were when it opened.
TEST_F(ChartViewFixture, TheTopBarFollowsTheWindowWidthAndTheSwitches)
{
    root.resize(1000, 700);
    settle();
    ChartViewScreen *screen = open({addSong(QStringLiteral("Road"), kGChart, QStringLiteral("G")), std::nullopt, std::nullopt});
    // The buttons come and go with the width, so they are looked up at each step. A pointer kept
    // from an earlier step could belong to a button that is gone.
    const auto button = [screen](const char *name) { return screen->topBar()->findChild<NavToggleButton *>(QString::fromLatin1(name)); };
    struct Step {
        int width;
        int key; // pressed after the resize; 0: none
        bool editAndChordsButtons;
        bool notesToggle;
        bool chordsShown;
    };
    // The steps build on each other. H at 760 hides the chords, they stay hidden at 560, and H at
    // 1000 brings them back. The notes toggle needs more room than the edit button: at 560 it is
    // gone while the edit button is still there.
    const Step steps[] = {
        {1000, 0, true, true, true},
        {470, 0, false, false, true},
        {760, Qt::Key_H, true, true, false},
        {560, 0, true, false, false},
        {1000, Qt::Key_H, true, true, true},
    };
    for (const Step &step : steps) {
        root.resize(step.width, 700);
        settle();
        if (step.key != 0)
            press(step.key);
        EXPECT_EQ(screen->topBar()->findChild<QPushButton *>(QStringLiteral("editButton")) != nullptr, step.editAndChordsButtons) << step.width;
        EXPECT_EQ(button("notesToggle") != nullptr, step.notesToggle) << step.width;
        EXPECT_EQ(button("chordsToggle") != nullptr, step.editAndChordsButtons) << step.width;
        // At 470 there is no chords button to ask, so its state is checked where it exists. The
        // chart view's own argument is checked at each step, button or not.
        if (NavToggleButton *chords = button("chordsToggle")) {
            EXPECT_EQ(chords->isActive(), step.chordsShown) << step.width;
        }
        EXPECT_EQ(screen->chartView()->arguments().showChords, step.chordsShown) << step.width;
    }
}

TEST_F(ChartViewFixture, CtrlPPrintsTheChartAndAnEmptyChartPrintsNothing)
{
    struct Preview {
        PrintDocumentBuilder build;
        QString jobName;
        QString title;
    };
    std::vector<Preview> previews;
    // Keeps what the preview is given without showing it. The builder is called later by the test,
    // which is when the document is made.
    seams.showPrintPreview = [&previews](PrintDocumentBuilder build, QString jobName, QString title) {
        previews.push_back({std::move(build), std::move(jobName), std::move(title)});
    };
    // Spaces and a line break count as an empty chart, so Ctrl+P must not open a preview for it.
    const Song empty = addSong(QStringLiteral("Blank"), QStringLiteral("  \n"));
    open({empty, std::nullopt, std::nullopt});
    press(Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(previews.empty());

    // The title holds characters that file names cannot take on some systems. The job name must
    // lose the slash and the question mark, while the preview's title keeps the song's title as it
    // is.
    const Song song = addSong(QStringLiteral("AC/DC: Road?"), kGChart, QStringLiteral("G"));
    open({song, std::nullopt, std::nullopt});
    press(Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0].title, song.title());
    EXPECT_FALSE(previews[0].jobName.contains(QLatin1Char('/')));
    EXPECT_FALSE(previews[0].jobName.contains(QLatin1Char('?')));
    const PrintDocument document = awaitTask(previews[0].build(printPageFormat()));
    EXPECT_EQ(document.pageCount, 1);
    EXPECT_TRUE(document.bytes.startsWith("%PDF"));
}

TEST_F(ChartViewFixture, TheEditButtonIsTheToursStopAndEditingMovesTheTourOn)
{
    FirstRunCoachTour tour(clock, keys);
    awaitTask(plainTask(tour.maybeStart(repositories.settings())));
    // The tour has to be moved past the song tile first, so that the chart page's edit control is
    // the live stop. The tour is handed to the fixture before the page opens, since the page
    // registers its button as the target.
    tour.notifyAdvance(CoachMarkStopId::songTile);
    ASSERT_EQ(tour.liveStopId(), CoachMarkStopId::chartEditControl);
    coachTour = &tour;
    FirstRunCoachTourHost host(tour, clock, root.layer(RootLayer::coachMarks));
    const Song song = addSong(QStringLiteral("Road"), kGChart, QStringLiteral("G"));
    ChartViewScreen *screen = open({song, std::nullopt, std::nullopt});
    auto *editButton = screen->findChild<QPushButton *>(QStringLiteral("editButton"));
    ASSERT_NE(editButton, nullptr);
    // The target is registered and the overlay appears some time after the page opens, so events
    // are processed until each of them is there.
    ASSERT_TRUE(processEventsUntil([&] { return !tour.targetKeys().empty(); }));
    auto *target = qobject_cast<const CoachMarkTarget *>(tour.targetKeys().front());
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->child(), editButton);
    ASSERT_TRUE(processEventsUntil([&] { return host.overlay() != nullptr && host.overlay()->isVisible(); }));
    saveWidgetGrab(root, QStringLiteral("chart-view-tour-edit-stop"));

    // The stop moves on through the action it points at: pressing E advances the tour to the
    // editor's back button without any click on the overlay.
    press(Qt::Key_E);
    EXPECT_EQ(tour.liveStopId(), CoachMarkStopId::chartEditorBack) << "editing is the stop's action";
}

TEST_F(ChartViewFixture, BackFromTheEditorAtTheBandChipStopTheChartViewClosesAndOtherwiseStays)
{
    FirstRunCoachTour tour(clock, keys);
    awaitTask(plainTask(tour.maybeStart(repositories.settings())));
    tour.notifyAdvance(CoachMarkStopId::songTile);
    coachTour = &tour;
    // The editor's page goes; at its tour stop that moves the tour on to the band chip.
    seams.openEditor = [&tour](Song) -> Task<> {
        if (tour.liveStopId() == CoachMarkStopId::chartEditorBack)
            tour.notifyAdvance(CoachMarkStopId::chartEditorBack);
        co_return;
    };
    const Song song = addSong(QStringLiteral("Road"), kGChart, QStringLiteral("G"));
    // The page closes itself in the first half and may be deleted then. A QPointer becomes null in
    // that case instead of pointing at freed memory.
    QPointer<ChartViewScreen> screen = open({song, std::nullopt, std::nullopt});

    press(Qt::Key_E);
    // The live stop is now in the library, beneath the chart page. Left open, the chart would
    // cover what the tour points at, so the page has to close.
    ASSERT_EQ(tour.liveStopId(), CoachMarkStopId::bandHubPill);
    EXPECT_TRUE(processEventsUntil([&] { return topRoute() == firstPage; })) << "the library with the band chip is on screen";

    tour.skip();
    screen = open({song, std::nullopt, std::nullopt});
    press(Qt::Key_E);
    settleLibrary();
    EXPECT_EQ(topRoute(), screen.data()) << "without the tour the chart view stays";
}

// A theme chosen in the settings while the chart shows colours its chords at once.
TEST_F(ChartViewFixture, TheChordsFollowTheChosenTheme)
{
    const Song song = addSong(QStringLiteral("Road"), kGChart, QStringLiteral("G"));
    // The page opens in the backstage theme and stays open while the choice changes, so the canvas
    // must take the new chord colour without being built again by the test.
    ChartViewScreen *screen = open({song, std::nullopt, std::nullopt});
    ASSERT_NE(screen->chartView(), nullptr);
    EXPECT_EQ(screen->chartView()->canvas()->colors().chord, buildAppTheme(AppThemeChoice::backstage).accents.chord);

    theme.set(AppThemeChoice::analog);
    settle();
    EXPECT_EQ(screen->chartView()->canvas()->colors().chord, buildAppTheme(AppThemeChoice::analog).accents.chord);
    // Guards the test itself: if both themes had the same chord colour, the check above would pass
    // even when the page ignored the change.
    EXPECT_NE(buildAppTheme(AppThemeChoice::analog).accents.chord, buildAppTheme(AppThemeChoice::backstage).accents.chord);
}

TEST_F(ChartViewFixture, TheChartIsDrawnInTheChosenChartFontAndFollowsAChange)
{
    // The first font is chosen before the page opens and the next two while it is open, which
    // covers both the initial value and the updates.
    chartFont.set(ChartFontChoice::bitter);
    const Song song = addSong(QStringLiteral("Road"), kGChart, QStringLiteral("G"));
    ChartViewScreen *screen = open({song, std::nullopt, std::nullopt});
    ASSERT_NE(screen->chartView(), nullptr);
    EXPECT_EQ(screen->chartView()->arguments().fontFamily, QStringLiteral("Bitter"));

    chartFont.set(ChartFontChoice::jetBrainsMono);
    settle();
    EXPECT_EQ(screen->chartView()->arguments().fontFamily, QStringLiteral("JetBrains Mono"));
    // The fixed-width font names monospace as a fallback, so columns still line up where JetBrains
    // Mono cannot be used.
    EXPECT_TRUE(screen->chartView()->arguments().fontFamilyFallback.contains(QStringLiteral("monospace")));

    chartFont.set(ChartFontChoice::system);
    settle();
    EXPECT_EQ(screen->chartView()->arguments().fontFamily, std::nullopt) << "System is the application's text font";
}

namespace {

// Every tooltip and key caps text the page shows, in widget order: "message [keys]", "[keys]".
QString shownKeyTexts(QWidget *screen)
{
    // Searches plain objects and not just widgets, so tooltips are found even if they are not
    // widgets. Tooltips without keys are skipped; the message and its keys come from one tooltip,
    // while key caps give the bracketed keys alone.
    QStringList texts;
    for (QObject *object : screen->findChildren<QObject *>()) {
        if (auto *tooltip = qobject_cast<ShortcutTooltip *>(object); tooltip != nullptr && !tooltip->keysLabel().isEmpty())
            texts << tooltip->message() + QStringLiteral(" [") + tooltip->keysLabel() + QStringLiteral("]");
        else if (auto *caps = qobject_cast<KeyCapsLabel *>(object))
            texts << QStringLiteral("[") + caps->keysLabel() + QStringLiteral("]");
    }
    return texts.join(u'|');
}

} // namespace

// The buttons, pills, steppers and the empty chart's hint name the keys the page binds for them.
TEST_F(ChartViewFixture, TheControlsNameThePagesKeys)
{
    // The window is wide enough for the full set of buttons, since a narrow one would leave some
    // out and shorten the list.
    root.resize(1400, 900);
    settle();
    struct Case {
        const char *name;
        QString chart;
        int steps;
        const char *shown;
    };
    // The cases differ in what the chart offers. The first has chords but no key and one
    // transposed step, so it adds the chords toggle, the key warning and the save button. The
    // second has no chart and lacks those three, but its empty state adds "[E]|Edit this song
    // [E]".
    const Case cases[] = {
        {"chords, no key, transposed", QStringLiteral("[G]Down the [C]road\n"), 1,
         "Back [Esc]|Show/Hide chords [H]|Show/Hide comments [C]|Show/Hide my notes [N]|Show/Hide chord help [D]|Perform [F5]|Edit [E]|"
         "Menu [F2 or `]|Edit key [K]|Tap tempo trainer [T]|Previous song [Left]|Next song [Right]|No key set on this song - Transpose still "
         "saves into the chart, but no Key will be recorded. Tap to set the key. [K]|Transpose down [Shift -]|Transpose up [Shift +]|"
         "Capo down [Ctrl -]|Capo up [Ctrl +]|Save transpose/capo [Ctrl+S]|Start metronome [M]|Slower [<]|Faster [>]"},
        {"no chart", QString(), 0,
         "Back [Esc]|Show/Hide comments [C]|Show/Hide my notes [N]|Show/Hide chord help [D]|Perform [F5]|Edit [E]|Menu [F2 or `]|"
         "Edit key [K]|Tap tempo trainer [T]|Previous song [Left]|Next song [Right]|Transpose down [Shift -]|Transpose up [Shift +]|"
         "Capo down [Ctrl -]|Capo up [Ctrl +]|Start metronome [M]|[E]|Edit this song [E]|Slower [<]|Faster [>]"},
    };
    for (const Case &c : cases) {
        const Song song = addSong(QString::fromLatin1(c.name), c.chart);
        // A second song follows in the sequence, because the expected texts include the buttons
        // for the previous and the next song.
        ChartViewScreen *screen = open({song, std::nullopt, LibrarySongSequence{{song.id(), addSong(QStringLiteral("Next"), kGChart).id()}, 0}});
        // The steps are made through the page's method and not by a key, so the test of the labels
        // does not rest on the key bindings working.
        for (int step = 0; step < c.steps; ++step)
            screen->transpose(+1);
        settleLibrary();
        EXPECT_EQ(shownKeyTexts(screen), QString::fromUtf8(c.shown)) << c.name;
        pages().remove(screen);
        settle();
    }
}
