/*
 * Drives a complete song editing page inside the app shell through typing, key presses, pastes and
 * clipboard changes, and checks what the page then shows, stores and opens. The fixture builds an
 * in-memory database, fake link lookups and a fake URL launcher, hands them to the page as one
 * bundle of services and pushes the page as a route. The helpers settle the event loop after their
 * input, and slower results are waited for with a condition. Outcomes are read from the page's
 * widgets and form state, from the repository, or from what the fakes and callbacks recorded.
 * Whatever a test prepares, such as a stored song, a held lookup or a tour, has to be in place
 * before the step that reads it.
 */
#include "screens/editor/song_edit_screen.h"

#include "data/art/folder_art_disk_cache.h"
#include "data/db/app_database.h"
#include "data/repository/first_value.h"
#include "data/repository/local_identity.h"
#include "data/sqlite_repositories.h"
#include "fakes/fake_metadata_services.h"
#include "fakes/fake_url_launcher.h"
#include "fakes/recording_song_local_edit.h"
#include "import/resource_asset_bundle.h"
#include "import/sample_songs.h"
#include "import/tour_library.h"
#include "screen_models/art/artwork_downloads.h"
#include "screen_models/art/artwork_images.h"
#include "screen_models/art/generated_art_pixmaps.h"
#include "screens/chart/chord_pro_view.h"
#include "screens/editor/chart_field.h"
#include "screens/editor/chord_pro_intellisense.h"
#include "screens/editor/completion_popup.h"
#include "screens/editor/link_preview_row.h"
#include "screens/editor/status_chip.h"
#include "settings/config/env.h"
#include "shell/desktop/external_links.h"
#include "shell/tour/coach_mark_target.h"
#include "shell/keyboard/shortcut_tooltip.h"
#include "shell/tour/model/first_run_coach_tour.h"
#include "shell/widgets/icon_button.h"
#include "shell/widgets/metadata_pill.h"
#include "support/event_loop.h"
#include "support/known_host_text.h"
#include "support/qt_printers.h"
#include "support/shell_fixture.h"
#include "support/wait_until.h"
#include "support/widget_grab.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Stored songs and newly opened pages share this band, so songs() sees the rows of both.
const QString kEditorBand = QStringLiteral("band-1");

// Later members are built from references to earlier ones: the repositories take the database and
// identity, the images take the disk cache and downloads. Members are constructed in declaration
// order and destroyed in reverse, so moving one above its dependency would hand out a reference to
// an object that does not exist yet.
class SongEditScreenTest : public ShellFixture {
protected:
    std::unique_ptr<AppDatabase> database = AppDatabase::inMemory(clock);
    LocalIdentity identity;
    SqliteRepositories repositories{*database, clock, identity};
    RecordingSongLocalEdit localEdit{repositories.songs()};
    QTemporaryDir dataDir;
    FakeSpotifyMetadataService spotify;
    FakeYoutubeMetadataService youtube;
    FolderArtDiskCache disk{clock};
    ArtworkDownloads downloads{clock, Env::dev};
    ArtworkImages images{disk, downloads};
    GeneratedArtPixmaps generated{ArtHues{210, 30}};
    FakeUrlLauncher launcher;
    ExternalLinks links{launcher, root.messages()};
    // Collects the id from each onCreated call, so its size tells how often the page reported a
    // new song. It is not reset by a second open() in the same test.
    QStringList created;
    // What the fake key dialog answers.
    std::optional<QString> chosenKey;
    // Becomes null by itself once the page is deleted, which lets a test check for a closed page
    // without touching a dangling pointer.
    QPointer<SongEditScreen> screen;
    // Stays null unless a test sets it. services() passes the pointer on by value, so it must be
    // set before open(); a later change does not reach a page that is already there.
    FirstRunCoachTour *coachTour = nullptr;

    SongEditScreen::Services services()
    {
        SongEditSeams seams;
        // Replaces the key dialog by a coroutine that finishes with chosenKey. The member is read
        // when the page asks for the dialog, not when the page is built, so a test may still set
        // the answer after open().
        seams.showKeyDialog = [this](QWidget *, std::optional<QString>) -> Task<std::optional<QString>> { co_return chosenKey; };
        return {screenServices(), pages(), root.messages(), keys, clock, repositories, localEdit, identity,
                [path = dataDir.path()]() -> Task<QString> { co_return path; }, &links, coachTour,
                buildAppTheme(AppThemeChoice::backstage), ChordProReferenceLinks::standard(), seams, spotify, youtube,
                SongArtworkServices{images, generated}};
    }

    // Without a song the page edits a new one, otherwise the given one. The wait for a focused
    // widget ends without a check, so the page is returned even if nothing took the focus; the
    // test for a null screen covers a page that vanished while settling.
    SongEditScreen *open(std::optional<Song> song = std::nullopt)
    {
        SongEditArguments arguments{kEditorBand, std::move(song)};
        // Has to be set before the arguments are moved into the page on the next line.
        arguments.onCreated = [this](const QString &id) { created << id; };
        screen = new SongEditScreen(std::move(arguments), services());
        pushPage(screen);
        settle();
        processEventsUntil([this] { return screen && screen->focusWidget() != nullptr; }, 2000);
        return screen;
    }

    // Stores a song whose key is A whatever chords the chart holds, so a test can tell the stored
    // key from one read out of the chart: "[G]Heading down south" still opens with "Key A".
    Song storedSong(const QString &chart)
    {
        NewSong song{.bandId = kEditorBand,
                     .updatedBy = kLocalUser,
                     .details = {.title = QStringLiteral("Wagon Wheel"), .artist = QStringLiteral("Old Crow")}};
        song.details.chordproBody = chart;
        song.details.songKey = QStringLiteral("A");
        return awaitTask(repositories.songs().create(std::move(song)));
    }

    // Takes the first value of the watch as a snapshot of what is stored now; a later write needs
    // another call.
    std::vector<Song> songs() { return awaitTask(firstValue(repositories.songs().watchAll(kEditorBand))); }

    // Types at the field's caret and does not clear what is there, so "!" changes an existing
    // title rather than replacing it. Empty text only moves the focus and settles.
    void typeInto(QWidget *field, const QString &text)
    {
        field->setFocus();
        QTest::keyClicks(field, text);
        settle();
    }
    // A paste into the chart field, as the platform inserts it.
    void pasteIntoChart(const QString &text)
    {
        screen->chartField()->setFocus();
        screen->chartField()->insertPlainText(text);
        settle();
    }
    // A key event sent to the window, as the platform sends it (auto-repeat included).
    void sendKey(QEvent::Type type, int key, bool autoRepeat = false)
    {
        // The event goes to the window handle instead of a widget, so it takes the same way
        // through the application as a platform key. Its text is empty, which suits keys such as
        // F8 that type nothing.
        QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(root.windowHandle(), &event);
        settle();
    }
    // Also false while a dialog lies on top of the page, although the page still exists then. Use
    // screen alone to ask whether the page was deleted.
    bool pageOpen() { return screen && topRoute() == screen.data(); }
};

// The two advances bring the tour past the song tile and the edit control, so that its next stop
// is the editor's back button. Performing that stop must do two things at once: close the page and
// move the tour to the band pill.
TEST_F(SongEditScreenTest, TheToursNextAtTheBackButtonLeavesTheEditorAndMovesTheTourOn)
{
    FirstRunCoachTour tour(clock, keys);
    awaitTask(plainTask(tour.maybeStart(repositories.settings())));
    tour.notifyAdvance(CoachMarkStopId::songTile);
    tour.notifyAdvance(CoachMarkStopId::chartEditControl);
    coachTour = &tour;
    open(storedSong(QStringLiteral("[A]Heading down south")));
    // The list of targets is filled some time after the page opens. Waiting here also guards the
    // front() call below, which is undefined on an empty list.
    ASSERT_TRUE(processEventsUntil([&] { return !tour.targetKeys().empty(); }));
    EXPECT_EQ(qobject_cast<const CoachMarkTarget *>(tour.targetKeys().front())->child()->objectName(), QStringLiteral("editorBack"));

    tour.performNext();
    settle();
    EXPECT_FALSE(pageOpen());
    EXPECT_EQ(tour.liveStopId(), CoachMarkStopId::bandHubPill);
}

// Ctrl+S is the usual save key, so the test types a valid title first: an empty repository
// afterwards then shows that the key did not save, not that a save was refused for want of a
// title.
TEST_F(SongEditScreenTest, CtrlSEditsTheSpotifyLinkAndNeverSaves)
{
    open();
    typeInto(screen->titleField(), QStringLiteral("Title"));
    press(Qt::Key_S, Qt::ControlModifier);
    // No widget may have the focus while the form opens, hence the null test before the name is
    // read.
    ASSERT_TRUE(processEventsUntil([] { return QApplication::focusWidget() && QApplication::focusWidget()->objectName() == u"linkField"; }));
    EXPECT_TRUE(root.findChild<QWidget *>(QStringLiteral("linkEditForm"))->isVisible());
    EXPECT_TRUE(songs().empty());
    EXPECT_TRUE(screen);
}

// The chart has text and only the title is missing, so the refusal can come from the title alone.
// Typing one character hides the error again, and the empty repository shows that the refused save
// wrote nothing.
TEST_F(SongEditScreenTest, ABlankTitleIsRequiredAndTakesTheFocus)
{
    open();
    typeInto(screen->chartField(), QStringLiteral("[G]la"));
    press(Qt::Key_Return, Qt::ControlModifier);
    auto *error = screen->findChild<QLabel *>(QStringLiteral("titleError"));
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), QStringLiteral("Title is required"));
    EXPECT_EQ(QApplication::focusWidget(), screen->titleField());
    typeInto(screen->titleField(), QStringLiteral("x"));
    EXPECT_FALSE(error->isVisible());
    EXPECT_TRUE(songs().empty());
}

// The second Ctrl+Enter is sent without waiting for the page to close. One stored row and one
// reported id are checked separately, since a double save could show in either.
TEST_F(SongEditScreenTest, SavingTwiceQuicklyWritesOnceAndCloses)
{
    open();
    typeInto(screen->titleField(), QStringLiteral("Once"));
    typeInto(screen->chartField(), QStringLiteral("[C]one"));
    press(Qt::Key_Return, Qt::ControlModifier);
    press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(processEventsUntil([this] { return !pageOpen(); }));
    EXPECT_EQ(songs().size(), 1u);
    EXPECT_EQ(created.size(), 1);
}

TEST_F(SongEditScreenTest, ATooLongTitleShowsTheLimitAndThePageStays)
{
    open();
    // 121 characters are one more than the limit of 120 named in the message. setText puts them in
    // with one call instead of 121 key clicks.
    screen->titleField()->setText(QString(121, u't'));
    press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(processEventsUntil([this] { return !root.messages().currentText().isEmpty(); }));
    EXPECT_EQ(root.messages().currentText(), QStringLiteral("Title is too long. Limit is 120 characters."));
    EXPECT_TRUE(pageOpen());
    // Save must be enabled again after the failure, or the user could not retry with a shorter
    // title.
    EXPECT_TRUE(screen->findChild<QWidget *>(QStringLiteral("saveButton"))->isEnabled());
}

// The answer A equals the stored key, yet the chart has no key line, so the directive is still
// written as a new first line above the untouched text. Focus goes back to the pill that the
// dialog belongs to.
TEST_F(SongEditScreenTest, TheKeyDialogsAnswerIsWrittenIntoTheChart)
{
    open(storedSong(QStringLiteral("[G]Heading down south")));
    EXPECT_EQ(screen->pill(QStringLiteral("keyPill"))->label()->text(), QStringLiteral("Key A"));
    chosenKey = QStringLiteral("A");
    press(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(screen->chartField()->chartText(), QStringLiteral("{key:A}\n[G]Heading down south"));
    EXPECT_EQ(QApplication::focusWidget(), screen->pill(QStringLiteral("keyPill")));

    typeInto(screen->chartField(), QString());
    // Replaces the whole chart, the key line included. A tempo that is no number is shown as
    // written, "fast", together with a warning icon.
    screen->chartField()->replaceChartText(QStringLiteral("{tempo: fast}"));
    settle();
    MetadataPill *tempo = screen->pill(QStringLiteral("tempoPill"));
    EXPECT_EQ(tempo->label()->text(), QStringLiteral("fast"));
    EXPECT_NE(tempo->warningIcon(), nullptr);
}

// Opens the same song twice. The first time the title is changed and put back, so Escape closes
// the page without a question; the second time the artist really differs, so Escape brings up the
// dialog.
TEST_F(SongEditScreenTest, LeavingAsksOnlyAboutRealChanges)
{
    const Song song = storedSong(QStringLiteral("[G]x"));
    open(song);
    typeInto(screen->titleField(), QStringLiteral("!"));
    screen->titleField()->setText(song.title());
    // Retyped to the initial text; an attached local audio file is no unsaved change.
    screen->state().localAudio = LocalAudioRef(QStringLiteral("/m/a.mp3"), QStringLiteral("a.mp3"));
    press(Qt::Key_Escape);
    EXPECT_FALSE(pageOpen());

    open(song);
    typeInto(screen->artistField(), QStringLiteral(" and friends"));
    press(Qt::Key_Escape);
    QWidget *dialog = topRoute();
    // The page pointer is still valid here; the route on top is a different widget, which is the
    // dialog.
    ASSERT_NE(dialog, screen.data());
    const QStringList texts = [dialog] {
        QStringList all;
        for (const QLabel *label : dialog->findChildren<QLabel *>())
            all << label->text();
        return all;
    }();
    EXPECT_TRUE(texts.contains(QStringLiteral("Discard changes?")));
    EXPECT_TRUE(texts.contains(QStringLiteral("This song has unsaved changes that will be lost.")));
    QStringList buttons;
    for (const QPushButton *button : dialog->findChildren<QPushButton *>())
        buttons << button->text();
    EXPECT_TRUE(buttons.contains(QStringLiteral("Cancel"))) << buttons.join(u'|').toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("Discard"))) << buttons.join(u'|').toStdString();
    // Escape in the dialog means cancel and leaves the page open. The next Escape asks again, and
    // Return then confirms the discard, after which the page is deleted.
    press(Qt::Key_Escape);
    EXPECT_TRUE(pageOpen());
    press(Qt::Key_Escape);
    press(Qt::Key_Return);
    EXPECT_FALSE(screen);
}

// Preview lasts as long as the key is physically down. A held key produces releases flagged as
// auto-repeat, and only the release without that flag may end the preview; otherwise it would
// flicker at every repeat.
TEST_F(SongEditScreenTest, HoldingF8PreviewsTheChartUntilReleased)
{
    open(storedSong(QStringLiteral("{title: Wagon Wheel}\n[G]Heading down south")));
    auto *body = screen->preview()->parentWidget();
    sendKey(QEvent::KeyPress, Qt::Key_F8);
    EXPECT_TRUE(screen->state().previewing);
    EXPECT_TRUE(screen->preview()->isVisible());
    // Auto-repeat arrives as press and release pairs.
    for (int i = 0; i < 3; ++i) {
        sendKey(QEvent::KeyRelease, Qt::Key_F8, true);
        sendKey(QEvent::KeyPress, Qt::Key_F8, true);
    }
    EXPECT_TRUE(screen->state().previewing);
    sendKey(QEvent::KeyRelease, Qt::Key_F8);
    EXPECT_FALSE(screen->state().previewing);
    settle();
    // The preview takes the chart field's place, so the focus has to come back to it for typing to
    // go on.
    EXPECT_EQ(QApplication::focusWidget(), screen->chartField());
    static_cast<void>(body);

    // With the global menu open F8 does nothing.
    press(Qt::Key_F2);
    ASSERT_TRUE(menu.isOpen());
    sendKey(QEvent::KeyPress, Qt::Key_F8);
    EXPECT_FALSE(screen->state().previewing);
}

// What the help, the menu and the top bar's tooltips say of the editor's keys, for a new song and a stored one.
TEST_F(SongEditScreenTest, TheHelpTheMenuAndTheTooltipsNameTheEditorsKeys)
{
    // Rows read "keys | description" here, while the menu rows below read "label | keys", each
    // following the order of its list.
    const auto helpRows = [this] {
        QStringList rows;
        for (const ShortcutEntry &entry : registry.forScreen(QString::fromLatin1(SongEditScreen::kScreenName)))
            rows << entry.keysLabel + QStringLiteral(" | ") + entry.description;
        return rows;
    };
    // Builds the items anew on each call, so the rows reflect the page's state at that moment. An
    // item without keys shows "-".
    const auto menuRows = [this] {
        QStringList rows;
        for (const GlobalMenuItem &item : menu.buildItems())
            rows << item.label + QStringLiteral(" | ") + item.keysLabel.value_or(QStringLiteral("-"));
        return rows;
    };
    const auto tooltipKeys = [this](const char *name) {
        auto *control = screen->findChild<QWidget *>(QString::fromLatin1(name));
        const QList<ShortcutTooltip *> tips = control ? control->findChildren<ShortcutTooltip *>() : QList<ShortcutTooltip *>{};
        return tips.isEmpty() ? QStringLiteral("<none>") : tips.back()->keysLabel();
    };
    // The help rows shared by new and stored songs. A new song has the import row in front of
    // them, so the order matters in both comparisons.
    const QStringList common{u"Ctrl+L | Find chords & lyrics on the web"_qs,
                             u"F8 (hold) | Preview the chart while held"_qs,
                             u"{ | Directive suggestions (ChordPro intellisense)"_qs,
                             u"Ctrl+K | Edit key"_qs,
                             u"Ctrl+M | Edit tempo"_qs,
                             u"Ctrl+G | Edit tags"_qs,
                             u"Ctrl+S | Edit Spotify link"_qs,
                             u"Ctrl+U | Edit YouTube link"_qs,
                             u"Ctrl+Y | Find on YouTube"_qs,
                             u"Ctrl+D | Edit audio URL"_qs,
                             u"Ctrl+T | Attach audio file (saved songs only)"_qs,
                             u"Ctrl+B | Rodo Dad - switch, start, or join a band"_qs};

    open();
    EXPECT_EQ(helpRows(), QStringList{u"Ctrl+I | Import a chart file"_qs} + common);
    EXPECT_EQ(menuRows(), (QStringList{u"Save | Ctrl+Enter"_qs, u"Preview chart | F8 (hold)"_qs, u"Find chords & lyrics | Ctrl+L"_qs,
                                       u"Discard and close | Esc"_qs, u"Keyboard shortcuts | F1"_qs}));
    EXPECT_EQ(tooltipKeys("saveButton"), u"Ctrl+Enter"_qs);
    EXPECT_EQ(tooltipKeys("previewToggle"), u"F8 (hold)"_qs);
    const std::pair<const char *, const char *> metadataRow[] = {
        {"keyPill", "Ctrl+K"},       {"tempoPill", "Ctrl+M"},          {"tagsPill", "Ctrl+G"},
        {"webSearchButton", "Ctrl+L"}, {"youtubeSearchButton", "Ctrl+Y"}, {"youtubePill", "Ctrl+U"},
        {"spotifyPill", "Ctrl+S"},   {"audioUrlPill", "Ctrl+D"},       {"importButton", "Ctrl+I"}};
    // The binding named keys hides the fixture's member of that name inside the loop. The
    // control's name is printed on failure, as the expected keys alone would not tell which
    // control is wrong.
    for (const auto &[name, keys] : metadataRow)
        EXPECT_EQ(tooltipKeys(name), QString::fromLatin1(keys)) << name;
    // Removes the first page directly, without going through the Escape handling, so that the
    // second page does not open above it.
    pages().remove(screen.data());
    settle();

    open(storedSong(QStringLiteral("[A]Heading down south")));
    EXPECT_EQ(helpRows(), common);
    sendKey(QEvent::KeyPress, Qt::Key_F8);
    // Taken while F8 is held: the preview entry now reads "Back to editing" and the stored song
    // adds the attach entry, but the keys label stays the same.
    EXPECT_EQ(menuRows(), (QStringList{u"Save | Ctrl+Enter"_qs, u"Back to editing | F8 (hold)"_qs, u"Find chords & lyrics | Ctrl+L"_qs,
                                       u"Attach audio file... | Ctrl+T"_qs, u"Discard and close | Esc"_qs,
                                       u"Keyboard shortcuts | F1"_qs}));
    EXPECT_EQ(tooltipKeys("previewToggle"), u"F8 (hold)"_qs);
    sendKey(QEvent::KeyRelease, Qt::Key_F8);
}

TEST_F(SongEditScreenTest, CompletionTakesItsKeysBeforeThePage)
{
    open(storedSong(QStringLiteral("[G]a [G]b [Am]c\n")));
    ChartField *chart = screen->chartField();
    chart->setFocus();
    // The chart ends in a line break, so the caret lands on an empty last line and "{te" begins
    // that line.
    chart->moveCursor(QTextCursor::End);
    QTest::keyClicks(chart, QStringLiteral("{te"));
    settle();
    ChartCompletion &completion = screen->intellisense()->completion();
    ASSERT_TRUE(completion.isListOpen());
    ASSERT_NE(screen->intellisense()->popup(), nullptr);
    // Shift+Tab passes to the field; Esc closes only the list.
    press(Qt::Key_Escape);
    EXPECT_FALSE(completion.isListOpen());
    EXPECT_TRUE(pageOpen());

    // With the list closed, Return belongs to the field again and starts a new line, which is the
    // break between "{te" and "[Am]" in the text expected below.
    QTest::keyClick(chart, Qt::Key_Return);
    QTest::keyClicks(chart, QStringLiteral("["));
    settle();
    ASSERT_TRUE(completion.isListOpen());
    press(Qt::Key_Down);
    press(Qt::Key_Tab);
    // Only one "[" was typed and only one is in the result, so accepting an entry completes the
    // bracket instead of adding a second pair. The focus check shows that Tab was used up by the
    // list and did not move on to the next widget.
    EXPECT_TRUE(chart->chartText().endsWith(QStringLiteral("{te\n[Am]")));
    EXPECT_EQ(QApplication::focusWidget(), chart);

    // Enter inserts a line and closes the list.
    QTest::keyClicks(chart, QStringLiteral("["));
    settle();
    press(Qt::Key_Return);
    EXPECT_FALSE(completion.isListOpen());
    EXPECT_TRUE(chart->chartText().endsWith(QStringLiteral("[\n")));
}

TEST_F(SongEditScreenTest, GrabsOfTheEditorWithItsCompletionAndItsPreview)
{
    ResourceAssetBundle assets;
    QTemporaryDir artRoot;
    SampleSongs samples{repositories, assets, [r = artRoot.path()]() -> Task<QString> { co_return r; }};
    TourLibrary tour{samples};
    const FirstRunBands bands = awaitTask(tour.seedFirstRunBands(kLocalUser));
    const std::vector<Song> tourSongs = awaitTask(firstValue(repositories.songs().watchAll(bands.tourBand.id())));
    // max_element returns the end iterator for an empty range, and open() dereferences the result,
    // so the test must stop here if seeding gave no songs.
    ASSERT_FALSE(tourSongs.empty());
    // The tour song with the most chords.
    const auto chorded = std::max_element(tourSongs.begin(), tourSongs.end(), [](const Song &a, const Song &b) {
        // Counts opening brackets as a measure of chords; on a tie the earlier song is taken.
        return a.chordproBody().count(u'[') < b.chordproBody().count(u'[');
    });

    root.resize(1100, 760);
    open(*chorded);
    ChartField *chart = screen->chartField();
    chart->setFocus();
    // textCursor() returns a copy, so the moves have no effect on the field until setTextCursor.
    // Going down six lines and to the end of the block puts the caret amid the chart, where the
    // popup has text around it.
    QTextCursor cursor = chart->textCursor();
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::Down, QTextCursor::MoveAnchor, 6);
    cursor.movePosition(QTextCursor::EndOfBlock);
    chart->setTextCursor(cursor);
    QTest::keyClicks(chart, QStringLiteral(" [A"));
    settle();
    ASSERT_TRUE(screen->intellisense()->completion().isListOpen());
    QWidget *popup = screen->intellisense()->popup();
    ASSERT_NE(popup, nullptr);
    // The popup lies inside the window, beside the caret.
    EXPECT_TRUE(root.rect().contains(popup->geometry()));
    EXPECT_TRUE(screen->intellisense()->helpBox()->isVisible());
    saveWidgetGrab(root, QStringLiteral("song_editor_completion"));

    // The list is open, so this Escape closes it and leaves the page in place for the preview.
    press(Qt::Key_Escape);
    screen->setPreviewing(true);
    settle();
    saveWidgetGrab(root, QStringLiteral("song_editor_preview"));
    screen->setPreviewing(false);
    // The editing body fills the window's width up to its own, at the left inside its margins.
    QWidget *body = screen->findChild<QWidget *>(QStringLiteral("editorBody"));
    // Measured while the window is wide and the body has its maximum width. At 600 pixels the left
    // edge must stay put and the body shrink to the page's width less this margin on both sides.
    const int margin = body->mapTo(screen, QPoint(0, 0)).x();
    EXPECT_EQ(body->width(), SongEditScreen::kBodyMaxWidthPx);
    root.resize(600, 760);
    settle();
    EXPECT_EQ(body->mapTo(screen, QPoint(0, 0)).x(), margin);
    EXPECT_EQ(body->width(), screen->width() - 2 * margin);
}

// Serves as pasted text, as clipboard content and as the key of the fake lookup's answer, so the
// three have to be the same string.
const QString kPastedTrack = withKnownHosts("https://{player}/track/4uLU6hMCjMI75M1A2tKUQC");

// Gives null when the page has no such child, so callers that dereference it rely on the chip
// existing even while hidden.
StatusChip *statusChip(QWidget *screen)
{
    return screen->findChild<StatusChip *>(QStringLiteral("statusChip"));
}

// Bracketed section names above lyric lines, without a chord. Tests compare the chart with this
// exact text to tell the raw paste from its conversion.
const QString kGeniusPage = QStringLiteral("[Verse 1]\nla la\n[Chorus]\nlo lo");

TEST_F(SongEditScreenTest, APastedGeniusPageShowsItsChipWhoseUndoPutsThePasteBack)
{
    open();
    pasteIntoChart(kGeniusPage);
    StatusChip *chip = statusChip(screen);
    ASSERT_TRUE(chip->isVisible());
    EXPECT_EQ(chip->message(), QStringLiteral("Converted from Genius"));
    EXPECT_TRUE(chip->formatButton()->isVisible());
    EXPECT_FALSE(chip->keepAsPdfButton()->isVisible());
    EXPECT_NE(screen->chartField()->chartText(), kGeniusPage);

    root.resize(1100, 760);
    settle();
    saveWidgetGrab(root, QStringLiteral("song_editor_chip_wide"));
    root.resize(520, 700);
    settle();
    // A widget's geometry is in its parent's coordinates, so the right edge can be compared with
    // the parent's width directly: at 520 pixels the chip must not stick out.
    EXPECT_LE(chip->geometry().right(), chip->parentWidget()->width());
    saveWidgetGrab(root, QStringLiteral("song_editor_chip_narrow"));

    chip->undoButton()->click();
    settle();
    EXPECT_FALSE(chip->isVisible());
    EXPECT_EQ(screen->chartField()->chartText(), kGeniusPage);
}

// The expected chart wraps the original paste in tab directives, so the new format is applied to
// what was pasted and not to the text already converted from it.
TEST_F(SongEditScreenTest, TheChipsFormatMenuRedoesTheImportAsTheChosenFormat)
{
    open();
    pasteIntoChart(kGeniusPage);
    StatusChip *chip = statusChip(screen);
    ASSERT_TRUE(chip->isVisible());
    chip->formatButton()->click();
    settle();
    QMenu *menu = chip->findChild<QMenu *>(QStringLiteral("formatMenu"));
    ASSERT_TRUE(menu && menu->isVisible());
    QStringList entries;
    for (const QAction *action : menu->actions())
        entries << action->text();
    EXPECT_EQ(entries, (QStringList{QStringLiteral("ChordPro"), QStringLiteral("OnSong"), QStringLiteral("Genius lyrics"),
                                    QStringLiteral("Ultimate Guitar"), QStringLiteral("Plain text")}));

    // Plain text is the last entry. Triggering an action from code does not close its menu, hence
    // the explicit close.
    menu->actions().constLast()->trigger();
    menu->close();
    settle();
    EXPECT_FALSE(chip->isVisible());
    EXPECT_EQ(screen->chartField()->chartText(), QStringLiteral("{start_of_tab}\n") + kGeniusPage + QStringLiteral("\n{end_of_tab}\n"));
}

// The gate holds the lookup open so that the state in between can be seen: Save is disabled, the
// chip names the track and the link itself is gone from the chart. Releasing it enables Save and
// fills the empty title with the answer.
TEST_F(SongEditScreenTest, SaveWaitsWhileAPastedLinkIsLookedUp)
{
    Gate lookup;
    // The gate and the answer are set before the page opens, so the lookup started by the paste
    // finds both.
    spotify.held = lookup;
    spotify.answers.insert(kPastedTrack, SpotifyOEmbedMetadata({.url = kPastedTrack, .title = QStringLiteral("Found")}));
    open();
    screen->chartField()->setFocus();
    screen->chartField()->insertPlainText(kPastedTrack);
    settle();
    auto *save = screen->findChild<QWidget *>(QStringLiteral("saveButton"));
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(statusChip(screen)->message(), QStringLiteral("Spotify track added to chart"));
    EXPECT_EQ(screen->chartField()->chartText(), QString());
    lookup.release();
    settle();
    EXPECT_TRUE(save->isEnabled());
    EXPECT_EQ(screen->titleField()->text(), QStringLiteral("Found"));
}

// The link is put on the clipboard after the page has opened, and the state signal is emitted by
// hand to play the return to the foreground. The link goes into the form while the chart text
// stays as it was.
TEST_F(SongEditScreenTest, ALinkOnTheClipboardFillsAnExistingSongOnTheReturnToTheForeground)
{
    open(storedSong(QStringLiteral("[G]Heading down south")));
    QGuiApplication::clipboard()->setText(kPastedTrack);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    settle();
    EXPECT_EQ(screen->state().form.spotifyUrl, kPastedTrack);
    EXPECT_EQ(screen->chartField()->chartText(), QStringLiteral("[G]Heading down south"));
    // The clipboard is shared by the whole process, so a link left there could be picked up by the
    // next test.
    QGuiApplication::clipboard()->clear();
}

TEST_F(SongEditScreenTest, LookUpsOpenTheirAddressesEncodedOrAskForATitle)
{
    open();
    press(Qt::Key_Y, Qt::ControlModifier);
    ASSERT_TRUE(processEventsUntil([this] { return !root.messages().currentText().isEmpty(); }));
    EXPECT_EQ(root.messages().currentText(), QStringLiteral("Enter a title or artist first"));
    EXPECT_TRUE(launcher.opened.isEmpty());

    screen->titleField()->setText(QStringLiteral("Rock & Roll #9"));
    press(Qt::Key_L, Qt::ControlModifier);
    // Exactly one address also confirms that the refused lookup above launched nothing.
    ASSERT_EQ(launcher.opened.size(), 1);
    const QString opened = launcher.opened.front().toString(QUrl::FullyEncoded);
    EXPECT_TRUE(opened.startsWith(QStringLiteral("https://"))) << opened.toStdString();
    // The quotes, spaces, "&" and "#" of the title must all be escaped. A bare "&" would start
    // another query parameter and a bare "#" a fragment, cutting the search short after "Rock" or
    // "Roll".
    EXPECT_TRUE(opened.contains(QStringLiteral("/search?q=%22Rock%20%26%20Roll%20%239%22"))) << opened.toStdString();
}

TEST_F(SongEditScreenTest, TheSpotifyDialogTakesATrackFromTheClipboardAndShowsItsPreview)
{
    spotify.answers.insert(kPastedTrack, SpotifyOEmbedMetadata({.url = kPastedTrack, .title = QStringLiteral("Wagon Wheel")}));
    open();
    QGuiApplication::clipboard()->setText(kPastedTrack);
    press(Qt::Key_S, Qt::ControlModifier);
    auto *field = static_cast<QLineEdit *>(nullptr);
    // The dialog appears later and is filled from the clipboard, so the condition looks the field
    // up anew each time and keeps the pointer once the text matches.
    ASSERT_TRUE(processEventsUntil([&] {
        field = root.findChild<QLineEdit *>(QStringLiteral("linkField"));
        return field && field->text() == kPastedTrack;
    }));
    settle();
    EXPECT_TRUE(root.findChild<QLabel *>(QStringLiteral("pastedNote"))->isVisible());
    auto *row = root.findChild<LinkPreviewRow *>(QStringLiteral("linkPreviewRow"));
    ASSERT_TRUE(row->isVisible());
    EXPECT_EQ(row->titleText(), QStringLiteral("Wagon Wheel"));
    saveWidgetGrab(root, QStringLiteral("link_edit_dialog"));

    // Any edit ends the note that the text was pasted. Backspace then restores the exact link, so
    // that confirming stores the same track.
    QTest::keyClicks(field, QStringLiteral("x"));
    settle();
    EXPECT_FALSE(root.findChild<QLabel *>(QStringLiteral("pastedNote"))->isVisible());
    QTest::keyClick(field, Qt::Key_Backspace);
    press(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(processEventsUntil([this] { return screen->state().form.spotifyUrl.has_value(); }));
    EXPECT_EQ(screen->state().form.spotifyUrl, kPastedTrack);
    QGuiApplication::clipboard()->clear();
}

TEST_F(SongEditScreenTest, ThePreviewRowSaysWhatTheLookupKnows)
{
    LinkPreviewRow row(clock, SongArtworkServices{images, generated});
    row.resize(380, 48);
    // A child counts as visible only while its window is shown, so without this call lookingUp()
    // would be false in every state.
    row.show();
    const auto lookingUp = [&row] { return row.findChild<QLabel *>(QStringLiteral("lookingUp"))->isVisible(); };
    EXPECT_TRUE(lookingUp()) << "no preview yet";

    // A missing title and an empty one mean different things: no value says the title is still
    // being looked up, an empty string says the lookup ended without one.
    struct Case {
        std::optional<QString> title;
        const char *shown;
    };
    const Case cases[] = {
        {std::nullopt, "Looking up title..."},
        {QString(), "Title unavailable"},
        {QStringLiteral("Wagon Wheel"), "Wagon Wheel"},
    };
    for (const Case &c : cases) {
        row.setPreview(LinkPreviewData{c.title, std::nullopt, std::nullopt});
        EXPECT_FALSE(lookingUp()) << c.shown;
        EXPECT_EQ(row.titleText(), QString::fromUtf8(c.shown));
    }
    // Clearing the preview has to bring back the state the row started in, so a row can be used
    // again for another link.
    row.setPreview(std::nullopt);
    EXPECT_TRUE(lookingUp());
}

} // namespace
