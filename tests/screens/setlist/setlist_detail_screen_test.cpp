/*
 * Drives the setlist detail page through its keys and dialogs and compares two states: the rows in
 * the page's editor and the entries in the repository. An edit changes the rows at once and
 * reaches the repository after a quiet period or when the page is closed. Tests therefore call
 * advance() with that period, or remove the page, before they look at stored entries. Other tests
 * cover the page without the editing right, the routes it opens for playing and printing, and
 * changes that arrive from elsewhere.
 */
#include "screens/setlist/setlist_detail_screen.h"

#include "print/export/export_filename.h"
#include "print/pdf_reading.h"
#include "screen_models/setlist/setlist_detail_model.h"
#include "screens/library/tiles/art_list_row.h"
#include "screens/print_preview/print_preview_screen.h"
#include "screens/setlist/setlist_entry_tile.h"
#include "screens/setlist/setlist_screen_fixture.h"
#include "shell/lists/keyboard_list_navigator.h"
#include "shell/widgets/icon_button.h"
#include "shell/widgets/stepper_control.h"
#include "support/qt_printers.h"
#include "support/wait_until.h"
#include "support/widget_grab.h"

#include <QLabel>

namespace {

using namespace std::chrono_literals;

// Keeps three songs and the setlist under test. open() must run before storedIds(), which finds
// the setlist by the id that open() remembers.
class SetlistDetailScreenTest : public SetlistScreenFixture {
protected:
    void SetUp() override
    {
        SetlistScreenFixture::SetUp();
        a = addSong(QStringLiteral("Alpha"), QStringLiteral("G"), 120);
        // Bravo is left without a key on purpose: the override dialog test needs a song whose key
        // cannot be overridden.
        b = addSong(QStringLiteral("Bravo"));
        c = addSong(QStringLiteral("Charlie"), QStringLiteral("D"));
    }
    SetlistDetailScreen *open(std::vector<SetlistEntry> entries, const QString &name = QStringLiteral("Friday"))
    {
        setlist = addSetlist(name, std::move(entries));
        auto *screen = new SetlistDetailScreen(services(), setlist);
        pushPage(screen);
        settleLibrary();
        return screen;
    }
    SetlistEntry song(const Song &s, qint64 order) { return SetlistEntry({.songId = s.id(), .order = order}); }
    // What the repository holds, in order. Songs appear by id and breaks as their label after a
    // bar, such as "|Encore", so a single list shows both kinds. rows() uses the same form, which
    // makes the two comparable.
    QStringList storedIds()
    {
        QStringList ids;
        // Kept in a local, because looping straight over the entries of a temporary could leave
        // the loop reading from a destroyed setlist.
        const Setlist current = stored(setlist.id());
        for (const SetlistEntry &entry : current.entries())
            ids << (entry.isBreak() ? QStringLiteral("|") + entry.breakLabel() : entry.songId());
        return ids;
    }
    // What the page shows at this moment, including edits that are not saved yet.
    QStringList rows(SetlistDetailScreen *screen)
    {
        QStringList ids;
        for (const EditableEntry &row : screen->model().editor().rows())
            ids << (row.entry.isBreak() ? QStringLiteral("|") + row.entry.breakLabel() : row.entry.songId());
        return ids;
    }

    // Placeholders without content until SetUp() and open() assign the real values.
    Song a{Song::Fields{}};
    Song b{Song::Fields{}};
    Song c{Song::Fields{}};
    Setlist setlist{Setlist::Fields{}};
};

TEST_F(SetlistDetailScreenTest, MovesWithCtrlArrowsAndSavesAfterTheQuietPeriod)
{
    SetlistDetailScreen *screen = open({song(a, 0), song(b, 1), song(c, 2)});
    ASSERT_TRUE(screen->list()->hasFocus()) << "the list takes the keys at once";
    press(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(rows(screen), QStringList({a.id(), b.id(), c.id()})) << "the first entry cannot go up";

    // Two moves take Alpha from the first place to the last. The second press works on the same
    // entry only because the highlight moved along with it.
    press(Qt::Key_Down, Qt::ControlModifier);
    press(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(rows(screen), QStringList({b.id(), c.id(), a.id()}));
    EXPECT_EQ(screen->selected(), 2) << "the highlight follows the entry";
    press(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(rows(screen), QStringList({b.id(), c.id(), a.id()})) << "the last entry cannot go down";
    // The rows have changed but the quiet period has not passed, so the stored order is still the
    // old one.
    EXPECT_EQ(storedIds(), QStringList({a.id(), b.id(), c.id()}));

    advance(SetlistDetailModel::kSaveQuietPeriod);
    EXPECT_EQ(storedIds(), QStringList({b.id(), c.id(), a.id()}));
}

TEST_F(SetlistDetailScreenTest, ClosingWithinTheQuietPeriodStillSaves)
{
    SetlistDetailScreen *screen = open({song(a, 0), song(b, 1)});
    press(Qt::Key_Delete);
    EXPECT_EQ(rows(screen), QStringList({b.id()}));
    // The clock is not advanced here, so the save can only come from closing the page.
    pages().remove(screen);
    settleLibrary();
    EXPECT_EQ(storedIds(), QStringList({b.id()}));
}

TEST_F(SetlistDetailScreenTest, InsertsABreakAfterTheHighlightAndAddsPickedSongs)
{
    QSet<QString> offeredWithout;
    // Takes the place of the song picker: it notes which ids it was told to leave out and answers
    // with Charlie.
    pickSongs = [&](QString, QSet<QString> inSet) -> Task<std::optional<QStringList>> {
        offeredWithout = inSet;
        co_return QStringList{c.id()};
    };
    SetlistDetailScreen *screen = open({song(a, 0), song(b, 1)});
    press(Qt::Key_B);
    // A set that has songs but no break yet counts as the first set, so the label offered is "Set
    // 2"; an empty one gets "Set 1".
    EXPECT_EQ(promptText(), QStringLiteral("Set 2"));
    // The spaces around the label are trimmed before it becomes a break.
    answerPrompt(QStringLiteral("  Encore "));
    EXPECT_EQ(rows(screen), QStringList({a.id(), QStringLiteral("|Encore"), b.id()}));

    press(Qt::Key_F6);
    settleLibrary();
    // The break has no song id, so only the two songs are left out of the picker.
    EXPECT_EQ(offeredWithout, (QSet<QString>{a.id(), b.id()}));
    // The break went in right after the highlighted Alpha, whereas the picked song goes to the end
    // of the list.
    EXPECT_EQ(rows(screen), QStringList({a.id(), QStringLiteral("|Encore"), b.id(), c.id()}));
    advance(SetlistDetailModel::kSaveQuietPeriod);
    EXPECT_EQ(storedIds(), rows(screen));
}

TEST_F(SetlistDetailScreenTest, EmptySetOffersSet1)
{
    open({});
    press(Qt::Key_B);
    EXPECT_EQ(promptText(), QStringLiteral("Set 1"));
}

TEST_F(SetlistDetailScreenTest, OverrideDialogStepsCapoAndShowsItOnTheRow)
{
    SetlistDetailScreen *screen = open({song(a, 0), song(b, 1)});
    press(Qt::Key_O);
    auto *capo = root.findChild<StepperControl *>(QStringLiteral("capoStepper"));
    ASSERT_NE(capo, nullptr);
    EXPECT_EQ(root.findChild<StepperControl *>(QStringLiteral("keyStepper"))->valueText(), QStringLiteral("Song default"));
    // The first step up from an unset capo gives 0, not 1. An override of 0 is a value of its own
    // and differs from having no override, which is why the row must show "Capo 0".
    capo->incrementButton()->click();
    auto *tempo = root.findChild<QLineEdit *>(QStringLiteral("tempoField"));
    tempo->setText(QStringLiteral("0"));
    auto *save = root.findChild<QPushButton *>(QStringLiteral("confirmButton"));
    EXPECT_FALSE(save->isEnabled()) << "a tempo of 0 cannot be saved";
    tempo->setText(QStringLiteral("96"));
    EXPECT_TRUE(save->isEnabled());
    confirmDialog();

    const SetlistEntry entry = screen->model().editor().rows()[0].entry;
    EXPECT_EQ(entry.capoOverride(), 0);
    EXPECT_EQ(entry.tempoOverride(), 96);
    auto *metadata = screen->list()->itemWidget(0)->findChild<QLabel *>(QStringLiteral("entryMetadata"));
    ASSERT_NE(metadata, nullptr);
    EXPECT_TRUE(metadata->text().contains(QStringLiteral("Capo 0"))) << metadata->text().toStdString();

    // Bravo has no key of its own, so the key stepper shows a dash and a hint in place of "Song
    // default".
    screen->list()->select(1);
    press(Qt::Key_O);
    EXPECT_EQ(root.findChild<StepperControl *>(QStringLiteral("keyStepper"))->valueText(), QStringLiteral("—"));
    EXPECT_EQ(root.findChild<QLabel *>(QStringLiteral("keyHint"))->text(), QStringLiteral("Set the song's key first"));
    press(Qt::Key_Escape);
}

TEST_F(SetlistDetailScreenTest, WithoutTheRightOnlyPlayingAndPrintingWork)
{
    // Taking the right away before the page is built means the drag handles and buttons should not
    // be created at all, which the null checks below rely on.
    scope.set(BandScope{true, false});
    SetlistDetailScreen *screen = open({SetlistEntry::breakEntry(QStringLiteral("Intro"), 0), song(a, 1), song(c, 2)});
    EXPECT_EQ(screen->findChild<DragHandle *>(), nullptr);
    EXPECT_EQ(screen->findChild<QWidget *>(QStringLiteral("removeEntryButton")), nullptr);
    EXPECT_EQ(screen->findChild<QWidget *>(QStringLiteral("addSongsButton")), nullptr);
    // The keys must be ignored as well as the buttons missing; all three rows stay.
    press(Qt::Key_Delete);
    press(Qt::Key_B);
    EXPECT_EQ(rows(screen).size(), 3);

    press(Qt::Key_F5);
    settleLibrary();
    ASSERT_EQ(openers.opened.size(), 1u);
    EXPECT_EQ(openers.opened[0].page, QStringLiteral("stage"));
    EXPECT_EQ(openers.opened[0].songId, a.id()) << "a highlighted break starts the set at its first song";
    // The index counts songs and skips breaks: Alpha is in row 1 but is song 0 of the set.
    EXPECT_EQ(openers.opened[0].context->index(), 0);

    screen->list()->select(2);
    press(Qt::Key_Return);
    settleLibrary();
    ASSERT_EQ(openers.opened.size(), 2u);
    EXPECT_EQ(openers.opened[1].page, QStringLiteral("chart"));
    const SetlistPlayContext context = *openers.opened[1].context;
    // Index 1 is the second song, Charlie, who sits in row 2 because the break takes row 0.
    // Without the right, the new key shows on the row but is still not stored once the quiet
    // period has passed.
    awaitTask(context.onEntryChanged()(1, song(c, 2).copyWith({.keyOverride = QStringLiteral("E")})));
    advance(SetlistDetailModel::kSaveQuietPeriod);
    EXPECT_EQ(screen->model().editor().rows()[2].entry.keyOverride(), QStringLiteral("E")) << "the row shows it";
    EXPECT_EQ(stored(setlist.id()).entries()[2].keyOverride(), std::nullopt) << "nothing is saved";

    press(Qt::Key_P, Qt::ControlModifier);
    settleLibrary();
    auto *preview = qobject_cast<PrintPreviewScreen *>(topRoute());
    ASSERT_NE(preview, nullptr) << "Ctrl+P opens the print preview";
}

TEST_F(SetlistDetailScreenTest, CtrlPPrintsTheSetsEntriesAndSongsUnderItsSanitisedName)
{
    // The colon, slash and question mark make the sanitised job name differ from the real one,
    // while the printed sheet must still show the name as typed.
    const QString name = QStringLiteral("Gig: 12/05?");
    open({song(a, 0), SetlistEntry::breakEntry(QStringLiteral("Encore"), 1), song(c, 2)}, name);
    press(Qt::Key_P, Qt::ControlModifier);
    settleLibrary();
    auto *preview = qobject_cast<PrintPreviewScreen *>(topRoute());
    ASSERT_NE(preview, nullptr);
    preview->print();
    // The print request arrives some time after print() returns, so the event loop runs until it
    // is there.
    ASSERT_TRUE(processEventsUntil([this] { return !printService.printRequests.empty(); }));
    EXPECT_EQ(printService.printRequests[0].jobName, sanitizeFilename(name));
    EXPECT_NE(printService.printRequests[0].jobName, name);
    const ReadPdf sheet = readPdf(printService.printRequests[0].pdf);
    ASSERT_FALSE(sheet.pages.empty());
    const QString text = sheet.pages[0].text();
    for (const QString &expected : {name, a.title(), QStringLiteral("Encore"), c.title()})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in " << text.toStdString();
}

TEST_F(SetlistDetailScreenTest, AnEntryAddedByAnotherMemberAppears)
{
    SetlistDetailScreen *screen = open({song(a, 0)});
    // Written straight to the repository, past the page, as another member's change would be. The
    // open page has to pick it up by itself.
    awaitTask(repositories.setlists().update(stored(setlist.id()).copyWith({.entries = std::vector<SetlistEntry>{song(a, 0), song(c, 1)}})));
    settleLibrary();
    EXPECT_EQ(rows(screen), QStringList({a.id(), c.id()}));
}

TEST_F(SetlistDetailScreenTest, GrabWithBreaksAndOverriddenRows)
{
    root.resize(900, 640);
    // Mixes breaks, key, capo and tempo overrides, a plain song and an id that belongs to no song.
    // The last one must still get a row, titled "(removed)", so the entry does not vanish from the
    // set.
    SetlistDetailScreen *screen = open({SetlistEntry::breakEntry(QStringLiteral("Set 1"), 0),
                                        song(a, 1).copyWith({.keyOverride = QStringLiteral("A"), .capoOverride = 2}), song(b, 2),
                                        SetlistEntry::breakEntry(QStringLiteral("Set 2"), 3),
                                        song(c, 4).copyWith({.tempoOverride = 140}), SetlistEntry({.songId = QStringLiteral("gone"), .order = 5})});
    settle();
    auto *removed = screen->findChild<ArtListRow *>(QStringLiteral("removedEntryTile"));
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->titleLabel()->text(), QStringLiteral("(removed)"));
    saveWidgetGrab(*screen, QStringLiteral("setlist_detail"));
}

} // namespace
