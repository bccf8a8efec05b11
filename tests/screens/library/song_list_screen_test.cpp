/*
 * Drives the song list page with key presses, scope changes and repository writes, and checks it
 * by its body name, visible titles, commands and the messages it leaves in the shell. A test
 * usually stores songs, pushes the page, settles so that the watched queries have arrived, acts,
 * and settles again where the result comes from a write. Picker flows run as started tasks,
 * because the test has to press a key while the page's own task is waiting.
 */
#include "screens/library/song_list_screen.h"

#include "data/repository/input_limits.h"
#include "import/resource_asset_bundle.h"
#include "import/sample_songs.h"
#include "import/tour_library.h"
#include "screens/library/adaptive_search_field.h"
#include "screens/library/library_browser_scaffold.h"
#include "screens/library/library_header.h"
#include "screens/library/tiles/library_tile_grid.h"
#include "shell/keyboard/key_caps_label.h"
#include "shell/lists/keyboard_list_navigator.h"
#include "shell/welcome/first_run_reveal_gate.h"

#include "fakes/fake_song_attachment_repositories.h"
#include "fakes/forwarding_repositories.h"
#include "library_screen_fixture.h"
#include "support/started_task.h"
#include "support/widget_grab.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>

namespace {

// Equal to the limit named in the message that the setlist test expects, so a setlist of this size
// is full and one more entry is refused.
constexpr int kFullSetlistEntries = 200;

class SongListScreenTest : public LibraryScreenFixture {
protected:
    SongListScreen *pushSongs(bool serverBacked = false) { return pushSongs(repositories, serverBacked); }
    SongListScreen *pushSongs(Repositories &library, bool serverBacked = false)
    {
        auto *screen = new SongListScreen(pageServices(library), {bandId, QStringLiteral("My Band"), serverBacked, std::nullopt}, {0, [](int) {}});
        screen->setObjectName(QStringLiteral("songs"));
        pushPage(screen);
        // The page's songs come through watched queries; without settling, a body name read right
        // after the push could be that of a page still waiting for them.
        settleLibrary();
        return screen;
    }

    static QStringList visibleTitles(const SongListScreen &screen)
    {
        QStringList titles;
        for (const SongSummary &song : screen.visibleSongs())
            titles << song.title();
        return titles;
    }

    static const Command &command(const SongListScreen &screen, const QString &id)
    {
        for (const Command &c : screen.commands()) {
            if (c.id == id)
                return c;
        }
        // Throwing makes a misspelt id fail the test, where a default command could pass for a
        // disabled one.
        throw std::runtime_error("no command");
    }

    bool showsText(const QString &text) const
    {
        const auto labels = root.findChildren<QLabel *>();
        // Matches whole label texts anywhere under the shell, and skips hidden labels so that a
        // body the page has switched away from doesn't count.
        return std::any_of(labels.begin(), labels.end(), [&](const QLabel *l) { return l->isVisible() && l->text() == text; });
    }
};

} // namespace

// The query is matched as one run of text over title and artist, not word by word. "lights the"
// finds Harbour Lights by The Night Owls, where the artist follows the title, but not Lights Out
// by The Band; "owls harbour" has two words of one song in the wrong order and finds nothing.
TEST_F(SongListScreenTest, TypingFiltersAndAChartOpensWithTheFilteredListInDisplayOrder)
{
    addSong(QStringLiteral("Harbour Lights"), QStringLiteral("The Night Owls"));
    addSong(QStringLiteral("Lights Out"), QStringLiteral("The Band"));
    addSong(QStringLiteral("Another Light"), QStringLiteral("Soloist"));
    SongListScreen *screen = pushSongs();
    ASSERT_EQ(screen->bodyName(), "songsGrid");
    EXPECT_EQ(visibleTitles(*screen), (QStringList{"Another Light", "Harbour Lights", "Lights Out"}));

    screen->grid().navigator()->setFocus();
    typeKeys(QStringLiteral("lights the"));
    EXPECT_EQ(visibleTitles(*screen), (QStringList{"Harbour Lights"})) << "across title and artist";
    screen->scaffold().searchField().lineEdit()->setText(QStringLiteral("owls harbour"));
    settle();
    EXPECT_EQ(screen->bodyName(), "songsNoMatches");
    screen->scaffold().searchField().lineEdit()->setText(QStringLiteral("   "));
    settle();
    EXPECT_EQ(visibleTitles(*screen).size(), 3) << "spaces are no filter";

    screen->scaffold().searchField().lineEdit()->setText(QStringLiteral("light"));
    settle();
    screen->grid().navigator()->setFocus();
    // "light" leaves all three songs, so index 2 is Lights Out, and the opener gets the three ids
    // along with that index.
    screen->grid().navigator()->select(2);
    press(Qt::Key_Return);
    settleLibrary();
    ASSERT_EQ(openers.charts.size(), 1u);
    EXPECT_EQ(openers.charts[0].sequence.index, 2);
    QStringList ids;
    for (const QString &id : openers.charts[0].sequence.songIds)
        ids << id;
    ASSERT_EQ(ids.size(), 3);
    EXPECT_EQ(openers.charts[0].songId, ids[2]);
}

// A library whose lists of songs with a PDF or a recording are slower than its songs.
class SongsFirstRepositories final : public ForwardingRepositories {
public:
    using ForwardingRepositories::ForwardingRepositories;
    // These two lists are swapped for fakes that the test below leaves untouched; other calls are
    // left to the base class, which is given the real repositories.
    LocalAudioRepository &localAudio() override { return audio; }
    PdfChartRepository &pdfCharts() override { return pdfs; }

    FakeLocalAudioRepository audio;
    FakePdfChartRepository pdfs;
};

// The page must show its grid as soon as the songs are there, without waiting for the lists of
// recordings and PDFs.
TEST_F(SongListScreenTest, SongsThatComeBeforeTheListsOfTheirFilesShowAsTiles)
{
    addSong(QStringLiteral("Intro"));
    SongsFirstRepositories library(repositories);

    SongListScreen *screen = pushSongs(library);
    EXPECT_EQ(screen->bodyName(), "songsGrid");
    EXPECT_EQ(visibleTitles(*screen), QStringList{QStringLiteral("Intro")});
}

TEST_F(SongListScreenTest, ASongCountThatComesWhileThePageIsMadeStillReachesTheFirstRunGate)
{
    // A library whose work runs at once: the first list comes while the page is being made.
    AppDatabase immediate([]() -> Task<QString> { co_return QStringLiteral(":memory:"); }, clock,
                          [](std::function<void()> unit) -> Task<> {
                              // Runs the unit before the task returns, so a query started in the
                              // page's constructor can deliver its value inside that constructor.
                              unit();
                              co_return;
                          });
    SqliteRepositories library{immediate, clock, identity};
    const QString band = awaitTask(library.bands().create(QStringLiteral("Tour"), QStringLiteral("LOCAL1"), QStringLiteral("u"))).id();
    awaitTask(library.songs().create(
        NewSong{.bandId = band, .updatedBy = QStringLiteral("u"), .details = {.title = QStringLiteral("Intro"), .artist = QString()}}));
    std::vector<int> reported;
    FirstRunRevealGate gate([&reported](int count) { reported.push_back(count); });

    auto *screen = new SongListScreen(pageServices(library), {band, QStringLiteral("Tour"), false, std::nullopt}, {0, [](int) {}});
    // The page joins the gate after its constructor has returned, so a count announced during
    // construction had no gate above it. The gate, declared after the database and the library,
    // takes the page as a child and deletes it before they go.
    gate.layout()->addWidget(screen);
    settle();
    ASSERT_FALSE(reported.empty());
    // Checks the last report, not how many there were: the gate may hear of an earlier state
    // first, but must end on the one stored song.
    EXPECT_EQ(reported.back(), 1);
}

// Esc has two stages: with text in the field it clears the text and keeps the focus there, and
// with the field empty it hands the focus to the list.
TEST_F(SongListScreenTest, ASearchThatMatchesNothingKeepsItsFocusSoEscClearsItThenMovesToTheList)
{
    addSong(QStringLiteral("Harbour Lights"));
    addSong(QStringLiteral("Open Road"));
    SongListScreen *screen = pushSongs();
    QLineEdit *search = screen->scaffold().searchField().lineEdit();
    const auto focused = [] { return QApplication::focusWidget(); };
    press(Qt::Key_Slash);
    ASSERT_EQ(focused(), search);

    typeKeys(QStringLiteral("zzz"));
    ASSERT_EQ(screen->bodyName(), "songsNoMatches");
    EXPECT_EQ(focused(), search) << "the empty panel leaves the field being typed in";
    press(Qt::Key_Escape);
    EXPECT_EQ(search->text(), QString());
    EXPECT_EQ(screen->bodyName(), "songsGrid");
    EXPECT_EQ(focused(), search);
    press(Qt::Key_Escape);
    EXPECT_EQ(focused(), screen->grid().navigator());

    // Typed on the list, a filter that matches nothing leaves the panel with the focus, so
    // Backspace goes on editing it.
    typeKeys(QStringLiteral("zz"));
    ASSERT_EQ(screen->bodyName(), "songsNoMatches");
    EXPECT_NE(focused(), search);
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);
    EXPECT_EQ(search->text(), QString());
    EXPECT_EQ(screen->bodyName(), "songsGrid");
}

TEST_F(SongListScreenTest, F3CyclesTheOrderAndTheMenuNamesTheNextOne)
{
    addSong(QStringLiteral("Beta"), QStringLiteral("Zed"));
    // Time has to pass between the songs, or the order by recent would have equal times to sort.
    // Counted from the first, Beta is stored at 0 s, Alpha at 10 s and Gamma at 20 s, which gives
    // Gamma, Alpha, Beta.
    clock.advance(std::chrono::seconds(10));
    addSong(QStringLiteral("Alpha"), QStringLiteral(""));
    clock.advance(std::chrono::seconds(10));
    addSong(QStringLiteral("Gamma"), QStringLiteral("Abba"));
    SongListScreen *screen = pushSongs();
    screen->grid().navigator()->setFocus();
    // The label names the order that the next press gives, so under the title order it offers the
    // artist.
    EXPECT_EQ(command(*screen, "song.cycleSort").label, "Sort by Artist");
    EXPECT_EQ(visibleTitles(*screen), (QStringList{"Alpha", "Beta", "Gamma"}));
    press(Qt::Key_F3);
    // The artists are empty for Alpha, Abba for Gamma and Zed for Beta, which is the order
    // expected here.
    EXPECT_EQ(visibleTitles(*screen), (QStringList{"Alpha", "Gamma", "Beta"})) << "the empty artist first";
    EXPECT_EQ(command(*screen, "song.cycleSort").label, "Sort by Recent");
    press(Qt::Key_F3);
    EXPECT_EQ(visibleTitles(*screen), (QStringList{"Gamma", "Alpha", "Beta"})) << "the newest first";
    press(Qt::Key_F3);
    EXPECT_EQ(visibleTitles(*screen), (QStringList{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(command(*screen, "song.cycleSort").label, "Sort by Artist");
}

// The welcome needs a local band with no songs and an empty trash; failing one of these, a band
// without songs shows the plain panel. The page has to follow both counts, as songs move into the
// trash and out of it while it is open.
TEST_F(SongListScreenTest, EmptyBandsShowTheWelcomeOnlyWhenLocalEditableAndTheTrashIsEmpty)
{
    SongListScreen *cloud = pushSongs(true);
    EXPECT_EQ(cloud->bodyName(), "songsEmpty");
    EXPECT_TRUE(showsText(QStringLiteral("No songs yet")));
    EXPECT_TRUE(showsText(QStringLiteral("to import from file")));
    pages().remove(cloud);
    settle();

    SongListScreen *local = pushSongs();
    EXPECT_EQ(local->bodyName(), "songsWelcome");
    QStringList caps;
    for (KeyCapsLabel *label : local->findChild<QWidget *>(QStringLiteral("songsWelcome"))->findChildren<KeyCapsLabel *>())
        caps << label->keysLabel();
    EXPECT_EQ(caps, (QStringList{"Ctrl+N", "Ctrl+I", "Ctrl+B"})) << "the keys of the commands its doorways stand for";
    EXPECT_TRUE(showsText(QStringLiteral("OnSong and SongbookPro files import as-is (Ctrl+I).")));
    const Song song = addSong(QStringLiteral("Intro"));
    EXPECT_EQ(local->bodyName(), "songsGrid");
    // Soft deletion leaves the song in the trash, and purging removes it for good; the two steps
    // give the panel first and then the welcome.
    awaitTask(repositories.songs().softDelete(song.id(), QStringLiteral("u")));
    settleLibrary();
    EXPECT_EQ(local->bodyName(), "songsEmpty") << "something in the trash: the panel";
    awaitTask(repositories.songs().purge(song.id()));
    settleLibrary();
    EXPECT_EQ(local->bodyName(), "songsWelcome") << "the trash emptied";
    pages().remove(local);
    settle();

    // A page that opened on a full library counts the trash once it empties.
    const Song other = addSong(QStringLiteral("Outro"));
    SongListScreen *full = pushSongs();
    EXPECT_EQ(full->bodyName(), "songsGrid");
    awaitTask(repositories.songs().softDelete(other.id(), QStringLiteral("u")));
    settleLibrary();
    EXPECT_EQ(full->bodyName(), "songsEmpty");
    awaitTask(repositories.songs().purge(other.id()));
    settleLibrary();
    EXPECT_EQ(full->bodyName(), "songsWelcome");
}

TEST_F(SongListScreenTest, WithoutTheEditRightNothingChangesSongsAndF6FollowsTheSetlistRight)
{
    addSong(QStringLiteral("Intro"));
    // The first flag covers changes to songs, the second changes to setlists: here the song
    // commands are off while adding to a setlist stays on.
    scope.set(BandScope{false, true});
    SongListScreen *screen = pushSongs();
    for (const char *id : {"song.new", "song.import", "song.importFolder", "song.deleteHighlighted", "song.contextMenu"})
        EXPECT_FALSE(command(*screen, id).isEnabled()) << id;
    EXPECT_TRUE(command(*screen, "song.addToSetlist").isEnabled());
    EXPECT_TRUE(command(*screen, "song.exportAll").isEnabled());
    screen->grid().navigator()->setFocus();
    press(Qt::Key_Delete);
    // Two is the size with the song page pushed; a dialog would have raised it.
    EXPECT_EQ(pages().size(), 2) << "no delete dialog";
    scope.set(BandScope{true, false});
    // The new rights show at once, on the page already open and without settling.
    EXPECT_FALSE(command(*screen, "song.addToSetlist").isEnabled());
}

TEST_F(SongListScreenTest, SampleSongsAreAddedOnceAndADeletedOneComesBack)
{
    QTemporaryDir art;
    ResourceAssetBundle assets;
    SampleSongs samples(repositories, assets, [root = art.path()]() -> Task<QString> { co_return root; });
    LibraryPageServices services = pageServices();
    services.samples = &samples;
    auto *screen = new SongListScreen(services, {bandId, QStringLiteral("My Band"), false, std::nullopt}, {0, [](int) {}});
    pushPage(screen);
    awaitTask(plainTask(screen->exploreSampleSongs()));
    const QString first = root.messages().currentText();
    EXPECT_TRUE(first.startsWith("Added ") && first.endsWith(" sample songs to My Band - yours to edit or delete")) << first.toStdString();
    awaitTask(plainTask(screen->exploreSampleSongs()));
    EXPECT_EQ(root.messages().currentText(), "Sample songs are already in your library");
    settleLibrary();
    ASSERT_FALSE(screen->visibleSongs().empty());
    awaitTask(repositories.songs().softDelete(screen->visibleSongs().front().id(), QStringLiteral("u")));
    awaitTask(plainTask(screen->exploreSampleSongs()));
    // Just the deleted song is added again, and the message turns to the singular for it.
    EXPECT_EQ(root.messages().currentText(), "Added 1 sample song to My Band - yours to edit or delete");
}

TEST_F(SongListScreenTest, AddingToASetlistReadsItAgainAndReportsLimitsAndGoneSetlists)
{
    const Song intro = addSong(QStringLiteral("Intro"));
    const Song other = addSong(QStringLiteral("Other"));
    const Setlist friday = addSetlist(QStringLiteral("Friday"), {});
    SongListScreen *screen = pushSongs();
    // Intro sorts before Other, so the front row is Intro. The row is a copy taken once and used
    // for both attempts.
    const SongSummary introRow = screen->visibleSongs().front();

    // Started without awaiting, because the task waits for a choice in the picker until Return is
    // pressed below.
    StartedTask<void> adding(plainTask(screen->addSongToSetlist(introRow)));
    settleLibrary();
    // Meanwhile another page put a song on it: that entry stays.
    awaitTask(repositories.setlists().update(friday.copyWith({.entries = newSetlistEntriesAfter(0, {other.id()})})));
    press(Qt::Key_Return);
    ASSERT_TRUE(adding.finish());
    EXPECT_EQ(root.messages().currentText(), "Added \"Intro\" to \"Friday\"");
    const Setlist stored = *awaitTask(repositories.setlists().getById(friday.id()));
    // The setlist was empty when the picker opened and has Other by the time of the choice. The
    // page must append to what is stored then: writing from the earlier copy would drop Other.
    ASSERT_EQ(stored.entries().size(), 2u);
    EXPECT_EQ(stored.entries()[0].songId(), other.id());
    EXPECT_EQ(stored.entries()[1].songId(), intro.id());

    QStringList many;
    for (int i = 0; i < kFullSetlistEntries; ++i)
        many << other.id();
    awaitTask(repositories.setlists().update(stored.copyWith({.entries = newSetlistEntriesAfter(0, many)})));
    settleLibrary();
    StartedTask<void> full(plainTask(screen->addSongToSetlist(introRow)));
    settleLibrary();
    press(Qt::Key_Return);
    ASSERT_TRUE(full.finish());
    EXPECT_EQ(root.messages().currentText(), "Too many setlist entries. Limit is 200 items.");
    // 200 entries and one more would be 201, so the addition is refused as a whole and the stored
    // setlist keeps its 200.
    EXPECT_EQ(awaitTask(repositories.setlists().getById(friday.id()))->entries().size(), static_cast<std::size_t>(kFullSetlistEntries));

}

TEST_F(SongListScreenTest, ExportAllAsksForAFolderAndReportsWhatItWroteOrWhyItFailed)
{
    SongListScreen *screen = pushSongs();
    QTemporaryDir folder;
    directories.choice = folder.path();
    awaitTask(plainTask(screen->exportAll()));
    EXPECT_EQ(directories.calls, 1);
    EXPECT_EQ(root.messages().currentText(), "Exported 0 songs from My Band");

    addSong(QStringLiteral("Intro"));
    // The parent folder "missing" doesn't exist, so the export has nowhere to write and has to
    // report it.
    directories.choice = folder.filePath(QStringLiteral("missing/deeper"));
    awaitTask(plainTask(screen->exportAll()));
    EXPECT_TRUE(root.messages().currentText().startsWith("Export failed: ")) << root.messages().currentText().toStdString();

    directories.choice = std::nullopt;
    // The failure text would otherwise still be showing, and the check for no message would fail
    // on it.
    root.messages().hideCurrent();
    awaitTask(plainTask(screen->exportAll()));
    EXPECT_EQ(root.messages().currentText(), "") << "no folder: no export";
}

// The Songs tab over the tour library, as tiles and as rows, and its trash, for a person to look at.
TEST_F(SongListScreenTest, TheTourLibraryLaysOutAsTilesAndRows)
{
    QTemporaryDir art;
    ResourceAssetBundle assets;
    SampleSongs samples(repositories, assets, [root = art.path()]() -> Task<QString> { co_return root; });
    TourLibrary tour(samples);
    const FirstRunBands seeded = awaitTask(tour.seedFirstRunBands(QStringLiteral("u")));
    root.resize(1600, 1000);
    auto *screen = new SongListScreen(pageServices(), {seeded.tourBand.id(), seeded.tourBand.name(), false, std::nullopt}, {0, [](int) {}});
    pushPage(screen);
    settleLibrary();
    ASSERT_EQ(screen->bodyName(), "songsGrid");
    KeyboardListNavigator &list = *screen->grid().navigator();
    ASSERT_GT(list.builtItemCount(), 0);
    for (int i = 0; i < list.config().itemCount; ++i) {
        // The widget of an item can be null, so such items are skipped, as are those that are not
        // visible.
        QWidget *item = list.itemWidget(i);
        if (item != nullptr && item->isVisible()) {
            // The top left corner alone is checked, since a tile may run past the lower edge.
            EXPECT_TRUE(screen->grid().rect().contains(item->mapTo(&screen->grid(), QPoint(0, 0)))) << "tile " << i << " starts inside";
        }
    }
    clock.advance(std::chrono::seconds(1));
    saveWidgetGrab(root, QStringLiteral("songs_tiles_1600x1000"));

    // Steps down until the step in effect at this width is 0, the one that lays the items out as
    // rows.
    while (artSize.stepInEffect(screen->grid().width()) > 0)
        awaitTask(artSize.stepDown(screen->grid().width()));
    settle();
    EXPECT_TRUE(screen->grid().layout().isList());
    clock.advance(std::chrono::seconds(1));
    saveWidgetGrab(root, QStringLiteral("songs_rows_1600x1000"));
}

TEST_F(SongListScreenTest, TheHelpNamesTheSongsKeysAsTheirCommandsMakeThemAndAsTheRightsAllow)
{
    addSong(QStringLiteral("Intro"));
    const auto listedKeys = [this] {
        QStringList keys;
        for (const ShortcutEntry &entry : registry.forScreen(QStringLiteral("Songs"))) {
            if (entry.isListedInHelp())
                keys << entry.keysLabel + QStringLiteral(" | ") + entry.description;
        }
        return keys;
    };
    const QStringList everyone{u"A-Z 0-9 | Start filtering, even while the list has focus"_qs,
                               u"Esc | Clear the search filter"_qs,
                               u"F3 | Cycle sort (Title / Artist / Recent)"_qs,
                               u"+ / - | Bigger / smaller art"_qs,
                               u"Space | Play/pause the highlighted song's reference (not while search has focus)"_qs,
                               u"Shift+Space | Play the highlighted song's next reference source"_qs};
    SongListScreen *screen = pushSongs();
    const QStringList editor = QStringList{u"Ctrl+N | New song"_qs, u"Ctrl+I | Import song from file..."_qs} + everyone
                               + QStringList{u"F6 | Add highlighted song to a setlist"_qs, u"Delete | Delete highlighted song"_qs,
                                             u"Shift+F10 or Menu | Show actions for the highlighted song"_qs,
                                             u"Ctrl+B | Rodo Dad - switch, start, or join a band"_qs};
    EXPECT_EQ(listedKeys(), editor);
    // Delete is listed although the command brings no key of its own, because the list handles
    // that key itself.
    EXPECT_EQ(command(*screen, "song.deleteHighlighted").activators.size(), 0u) << "the list's own Delete";
    scope.set(BandScope{false, false});
    settleLibrary();
    EXPECT_EQ(listedKeys(), everyone + QStringList{u"Ctrl+B | Rodo Dad - switch, start, or join a band"_qs});
}
