/*
 * Exercises the Setlists tab: what its rows show, how search and sorting change the list, and the
 * commands that create, duplicate, rename, delete and restore a setlist. Tests usually add
 * setlists, open the tab, highlight a row and press a key or invoke a command, then answer the
 * prompt or confirm the dialog. Results are read from the visible list, from the stored setlist
 * and from whichever page is on top. The fixture's clock moves only when a test advances it, which
 * makes recency and unread dots predictable.
 */
#include "screens/setlist/setlist_list_screen.h"

#include "common/log.h"
#include "screen_models/setlist/setlist_detail_model.h"
#include "screens/art/generated_art.h"
#include "screens/library/library_browser_scaffold.h"
#include "screens/setlist/setlist_detail_screen.h"
#include "screens/setlist/setlist_list_items.h"
#include "screens/setlist/setlist_screen_fixture.h"
#include "shell/lists/keyboard_list_navigator.h"
#include "shell/widgets/library_empty_state.h"
#include "support/qt_printers.h"
#include "support/widget_grab.h"

#include <QLabel>

namespace {

using namespace std::chrono_literals;

class SetlistListScreenTest : public SetlistScreenFixture {
protected:
    // Pushes the tab and gives the focus to its default place once the library has loaded, so that
    // later key presses reach the list.
    SetlistListScreen *openTab()
    {
        auto *screen = new SetlistListScreen(services(), bandId, SetlistListScreen::Tab{1, {}});
        screen->setObjectName(QStringLiteral("setlists"));
        pushPage(screen);
        settleLibrary();
        screen->scaffold().restoreDefaultFocus();
        settle();
        return screen;
    }
    KeyboardListNavigator *list(SetlistListScreen *screen) { return screen->scaffold().browser().navigator(); }
    QWidget *row(SetlistListScreen *screen, int index) { return list(screen)->itemWidget(index); }
    // Names in the order shown, after search and sorting.
    QStringList listed(SetlistListScreen *screen)
    {
        QStringList names;
        for (const Setlist &setlist : screen->visibleSetlists())
            names << setlist.name();
        return names;
    }
    bool rowHasDot(SetlistListScreen *screen, int index) { return row(screen, index)->findChild<UnreadDot *>() != nullptr; }
    // Null when the page on top is not a detail page, so it also tells whether one has opened.
    SetlistDetailScreen *detail() { return qobject_cast<SetlistDetailScreen *>(topRoute()); }
    // Waits after removing the page, because closing a detail page can still save a pending edit.
    void closeTop()
    {
        pages().remove(topRoute());
        settleLibrary();
    }
};

TEST_F(SetlistListScreenTest, RowsShowCountFirstSongArtAndTheUnreadDot)
{
    const Song kept = addSong(QStringLiteral("Kept"));
    const Song gone = addSong(QStringLiteral("Gone"));
    addSetlist(QStringLiteral("Breaks only"), {SetlistEntry::breakEntry(QStringLiteral("Set 1"), 0)});
    // The entries are given out of order: Gone has order 1 and Kept order 2, so Gone is the first
    // song although it is listed second.
    addSetlist(QStringLiteral("Deleted first"), {SetlistEntry({.songId = kept.id(), .order = 2}), SetlistEntry({.songId = gone.id(), .order = 1})});
    // The deleted song still counts, so the row says 2 songs, but its art is replaced by generated
    // art. The other setlist shows 0 songs because breaks are not counted.
    awaitTask(repositories.songs().softDelete(gone.id(), QStringLiteral("u")));
    SetlistListScreen *screen = openTab();

    ASSERT_EQ(listed(screen), QStringList({"Breaks only", "Deleted first"}));
    EXPECT_EQ(row(screen, 0)->findChild<QLabel *>(QStringLiteral("setlistSongCount"))->text(), QStringLiteral("0 songs"));
    EXPECT_EQ(row(screen, 1)->findChild<QLabel *>(QStringLiteral("setlistSongCount"))->text(), QStringLiteral("2 songs"));
    EXPECT_NE(row(screen, 1)->findChild<GeneratedArt *>(QStringLiteral("setlistGeneratedArt")), nullptr)
        << "a deleted first song gives generated art";
    EXPECT_TRUE(rowHasDot(screen, 0)) << "never opened";
    saveWidgetGrab(*screen, QStringLiteral("setlists_tab_rows"));
}

TEST_F(SetlistListScreenTest, EmptyPanelsFollowTheRightAndTheSearch)
{
    SetlistListScreen *screen = openTab();
    auto *empty = screen->findChild<LibraryEmptyState *>(QStringLiteral("setlistsEmpty"));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());

    addSetlist(QStringLiteral("Second set"), {});
    // With one setlist present, a search without a hit shows a different panel from the one for an
    // empty tab.
    screen->scaffold().browser().takeSearchText(QStringLiteral("zzz"));
    settle();
    EXPECT_NE(screen->findChild<LibraryEmptyState *>(QStringLiteral("setlistsNoMatch")), nullptr);
    // Upper-case "SET" finds "Second set", so the search ignores case.
    screen->scaffold().browser().takeSearchText(QStringLiteral("SET"));
    settle();
    EXPECT_EQ(listed(screen), QStringList({"Second set"}));
}

TEST_F(SetlistListScreenTest, DuplicateOffersTheCutNameAndOpensTheCopyHighlightedAfter)
{
    const Song song = addSong(QStringLiteral("Opener"));
    // The name has 114 letters, a guitar emoji and "end", which is 114 + 2 + 3 = 119 UTF-16 units,
    // with the emoji in units 115 and 116. A cut after unit 115 would leave half a surrogate pair,
    // so the name offered drops the emoji whole and keeps 114 letters before " copy".
    const QString longName = QString(114, QLatin1Char('n')) + QString::fromUtf8("\xF0\x9F\x8E\xB8") + QStringLiteral("end");
    const Setlist source = addSetlist(longName, {SetlistEntry({.songId = song.id(), .order = 0, .capoOverride = 2}),
                                                  SetlistEntry::breakEntry(QStringLiteral("Set 2"), 1)});
    addSetlist(QStringLiteral("Another"), {});
    SetlistListScreen *screen = openTab();
    // "Another" sorts before the long name, which puts the source in row 1.
    list(screen)->select(1);

    press(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(promptText(), QString(114, QLatin1Char('n')) + QStringLiteral(" copy")) << "never half a character";
    answerPrompt(QStringLiteral("Friday copy"));

    ASSERT_NE(detail(), nullptr) << "the copy opens";
    EXPECT_EQ(detail()->model().setlist().name(), QStringLiteral("Friday copy"));
    // The copy takes over the break and the capo override, not just the songs.
    const std::vector<SetlistEntry> copied = detail()->model().editor().entries();
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_EQ(copied[0].capoOverride(), 2) << "entries copied as stored";
    closeTop();
    settle();
    // Back in the tab, the highlight is on the copy and no longer on the source it was made from.
    const Setlist *highlighted = screen->scaffold().browser().highlighted(screen->visibleSetlists());
    ASSERT_NE(highlighted, nullptr);
    EXPECT_EQ(highlighted->name(), QStringLiteral("Friday copy"));
}

TEST_F(SetlistListScreenTest, RenameWritesTheStoredRowAndLeavesItUnread)
{
    const Song a = addSong(QStringLiteral("A"));
    const Setlist setlist = addSetlist(QStringLiteral("Gig"), {});
    SetlistListScreen *screen = openTab();
    list(screen)->select(0);
    press(Qt::Key_Return);
    settleLibrary();
    ASSERT_NE(detail(), nullptr);
    closeTop();
    // Opening a setlist records it as viewed, which clears the dot it had before.
    EXPECT_FALSE(rowHasDot(screen, 0)) << "opened";

    // Another member adds a song while the prompt is open; the rename keeps it.
    const auto renaming = [&] {
        // Finds the command by id and runs it as the tab would, leaving the prompt open for the
        // test to answer.
        for (const Command &command : screen->commands())
            if (command.id == QStringLiteral("setlist.rename"))
                command.maybeInvoke(screen);
        settle();
    };
    // Time has to pass before each write, or the later updatedAt could equal the earlier one and
    // the comparison below would prove nothing.
    clock.advance(5s);
    renaming();
    EXPECT_EQ(promptText(), QStringLiteral("Gig"));
    // This write lands while the prompt is open. A rename that saved the setlist as it was when
    // the prompt opened would wipe out the new entry.
    awaitTask(repositories.setlists().update(stored(setlist.id()).copyWith({.entries = std::vector<SetlistEntry>{SetlistEntry({.songId = a.id(), .order = 0})}})));
    clock.advance(5s);
    // Answering with the unchanged name is still a write, which the later updatedAt shows.
    answerPrompt(QStringLiteral("Gig"));

    const Setlist renamed = stored(setlist.id());
    EXPECT_EQ(renamed.entries().size(), 1u) << "the entries added meanwhile survive the rename";
    EXPECT_GT(renamed.updatedAt(), setlist.updatedAt()) << "the same name still writes";
    EXPECT_TRUE(rowHasDot(screen, 0)) << "a rename is not recorded as viewed";

    clock.advance(5s);
    renaming();
    // A name of 121 characters is refused, so the stored name stays as it was.
    answerPrompt(QString(121, QLatin1Char('x')));
    EXPECT_EQ(stored(setlist.id()).name(), QStringLiteral("Gig"));
}

TEST_F(SetlistListScreenTest, EditsInTheDetailLeaveNoDotAndComeFirstByRecent)
{
    const Song a = addSong(QStringLiteral("A"));
    const Song b = addSong(QStringLiteral("B"));
    addSetlist(QStringLiteral("Alpha"), {SetlistEntry({.songId = a.id(), .order = 0}), SetlistEntry({.songId = b.id(), .order = 1})});
    // Beta is 5 s newer than Alpha, so Recent lists it first.
    clock.advance(5s);
    addSetlist(QStringLiteral("Beta"), {});
    SetlistListScreen *screen = openTab();
    press(Qt::Key_F3);
    EXPECT_EQ(listed(screen), QStringList({"Beta", "Alpha"})) << "Recent";

    list(screen)->select(1);
    press(Qt::Key_Return);
    settleLibrary();
    ASSERT_NE(detail(), nullptr);
    // The edit below falls 5 s after Beta was made, which is enough to bring Alpha to the top.
    clock.advance(5s);
    // Moves the first song down one place. The page is closed without waiting for the quiet
    // period, so closing it has to save the move.
    press(Qt::Key_Down, Qt::ControlModifier);
    closeTop();
    settleLibrary();

    EXPECT_EQ(listed(screen), QStringList({"Alpha", "Beta"})) << "the set just edited comes first";
    // The user's own edit counts as seen, unlike the rename from the list in the test above.
    EXPECT_FALSE(rowHasDot(screen, 0)) << "its own edit leaves no dot";
}

TEST_F(SetlistListScreenTest, DeleteAsksThenOffersUndo)
{
    addSetlist(QStringLiteral("Gig"), {});
    SetlistListScreen *screen = openTab();
    list(screen)->select(0);
    press(Qt::Key_Delete);
    confirmDialog();
    EXPECT_TRUE(listed(screen).isEmpty());
    // Undo brings the row back under the same name after the confirmed delete.
    press(Qt::Key_Z, Qt::ControlModifier);
    settleLibrary();
    EXPECT_EQ(listed(screen), QStringList({"Gig"}));
}

TEST_F(SetlistListScreenTest, AFailedWriteNamesTheSetlistAndChangesNothing)
{
    addSetlist(QStringLiteral("Gig"), {});
    SetlistListScreen *screen = openTab();
    list(screen)->select(0);
    QStringList logged;
    // Collects log lines for as long as it is in scope, so the loop below can count how many each
    // failure writes.
    ScopedLogSink sink([&logged](LogChannel, const QString &line) { logged << line; });
    // Makes the database refuse one kind of write by adding a trigger that aborts it. A trigger
    // stays in force for the rest of the test, and each needs its own name.
    const auto refuseWrites = [this](const char *name, const char *event) {
        const QString sql = QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON setlists BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                                .arg(QLatin1String(name), QLatin1String(event));
        awaitTask(database->run([sql](DbSession &session) { session.write({QStringLiteral("setlists")}, sql); }));
    };
    // Runs a command by id and waits for the library, so commands can be tested without knowing
    // their keys.
    const auto invoke = [&](const char *id) {
        for (const Command &command : screen->commands())
            if (command.id == QLatin1String(id))
                command.maybeInvoke(screen);
        settleLibrary();
    };

    // The delete succeeds; its undo is refused.
    press(Qt::Key_Delete);
    confirmDialog();
    // Added only after the delete has gone through. Undo restores the row with an update, so this
    // trigger makes the undo fail and the list stays empty.
    refuseWrites("refuse_updates", "UPDATE");
    press(Qt::Key_Z, Qt::ControlModifier);
    settleLibrary();
    EXPECT_EQ(root.messages().currentText(), QStringLiteral("Couldn't restore \"Gig\"."));
    EXPECT_TRUE(listed(screen).isEmpty());

    // Friday has to be added before inserts are refused, since every case below works with it
    // highlighted or listed.
    addSetlist(QStringLiteral("Friday"), {});
    list(screen)->select(0);
    refuseWrites("refuse_inserts", "INSERT");
    struct Case {
        const char *command;
        const char *answer; // typed into the name prompt; none: a confirmation
        const char *message;
    };
    // Create and duplicate name the setlist that was typed in, while rename and delete name the
    // one that exists. The delete fails although only updates and inserts are refused, because it
    // marks the row instead of removing it.
    const Case cases[] = {
        {"setlist.new", "Saturday", "Couldn't create \"Saturday\"."},
        {"setlist.duplicate", "Friday again", "Couldn't duplicate \"Friday again\"."},
        {"setlist.rename", "Sunday", "Couldn't rename \"Friday\"."},
        {"setlist.deleteHighlighted", nullptr, "Couldn't delete \"Friday\"."},
    };
    for (const Case &c : cases) {
        // Cleared for each case, so the count of one covers that command alone and not the failed
        // undo or an earlier case.
        logged.clear();
        invoke(c.command);
        if (c.answer)
            answerPrompt(QString::fromUtf8(c.answer));
        else
            confirmDialog();
        EXPECT_EQ(root.messages().currentText(), QString::fromUtf8(c.message)) << c.command;
        EXPECT_EQ(logged.size(), 1) << c.command;
        EXPECT_EQ(listed(screen), QStringList({"Friday"})) << c.command;
        // Create and duplicate open the new setlist when they succeed; after a failure the tab
        // must still be on top.
        EXPECT_EQ(topRoute(), screen) << "no detail opens after a failed " << c.command;
    }
}

TEST_F(SetlistListScreenTest, WithoutTheRightNothingChanges)
{
    addSetlist(QStringLiteral("Gig"), {});
    // Set after the setlist is stored and before the tab is built, so the tab starts out without
    // the right.
    scope.set(BandScope{true, false});
    SetlistListScreen *screen = openTab();
    list(screen)->select(0);
    press(Qt::Key_N, Qt::ControlModifier);
    press(Qt::Key_Delete);
    // This text is what promptText() gives when no prompt is open, so neither key had an effect.
    EXPECT_EQ(promptText(), QStringLiteral("<no prompt>"));
    EXPECT_EQ(topRoute(), screen) << "no confirmation either";
    // The row's menu button is left out altogether, not just disabled.
    EXPECT_EQ(row(screen, 0)->findChild<QWidget *>(QStringLiteral("setlistMenuButton")), nullptr);
}

} // namespace
