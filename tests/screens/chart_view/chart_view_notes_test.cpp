/*
 * Tests how notes and comments behave on the chart page: writing them, losing and moving their
 * anchors, naming their authors, and closing the page while they load. Notes reach the page
 * through the repository, where they are stored before opening or typed into the note editor. The
 * page resolves them against the chart's lines and hands the result to the chart view, whose
 * arguments the tests read back. settleLibrary comes between an action and its check because the
 * reads and writes finish asynchronously.
 */
#include "chart_view_fixture.h"

#include "band_rules/remote_member_store.h"
#include "chart/chordpro/chord_pro_parser.h"
#include "data/repository/note_repository.h"
#include "fakes/memory_remote_world.h"
#include "screens/chart/chord_pro_view.h"

#include <QPlainTextEdit>
#include <QLineEdit>

namespace {

const QString kNotesChart = QStringLiteral("{title: Road}\n{sov}\n[G]Down the road\n[C]we go\n{eov}\n");

// Builds a band song's note by the local user, anchored to a zero-based line and that line's text.
// Nothing is stored until the caller passes it to the repository, so a test may still change the
// author or the visibility first.
NewNote lineNote(const Song &song, int line, const QString &anchorText)
{
    NewNote note{song.bandId(), QStringLiteral("breathe"), QStringLiteral("local-user"), song.id(), QStringLiteral("local-user")};
    note.lineAnchor = line;
    note.anchorText = anchorText;
    return note;
}

// Finds a line by its index over the whole chart, counting on from one section into the next.
// Index 1 passes the first line at count 0 and matches the second; an index beyond the last line
// gives null.
LinePtr modelLine(const Song &song, int index)
{
    const ChordProSong chart = parseChordPro(song.chordproBody());
    int at = 0;
    for (const auto &section : chart.sections()) {
        for (const Line *line : section->lines()) {
            if (at++ == index)
                return LinePtr(section, line);
        }
    }
    return nullptr;
}

} // namespace

TEST_F(ChartViewFixture, ALyricTapWithoutTheEditRightOpensTheNoteEditorAtOnce)
{
    const Song song = addSong(QStringLiteral("Road"), kNotesChart, QStringLiteral("G"));
    // The scope is set before the page opens, so the page starts without the edit right. A tap on
    // a lyric then leaves one thing to do, writing a note, and the editor opens without a choice
    // in between.
    scope.set(BandScope{false, false});
    ChartViewScreen *screen = open({song, std::nullopt, std::nullopt});
    // The handler is called directly with a parsed line, its index and a position, so the test
    // does not depend on where the line is drawn.
    screen->notes().onLineInteract(modelLine(song, 0), 0, QPointF(10, 10));
    settleLibrary();
    auto *field = root.findChild<QPlainTextEdit *>(QStringLiteral("noteField"));
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, QStringLiteral("Watch the bridge"));
    // Plain Return belongs to the multi-line field, so Ctrl+Return is what submits the note.
    press(Qt::Key_Return, Qt::ControlModifier);
    settleLibrary();
    const std::vector<Note> notes = awaitTask(repositories.notes().listForSong(QStringLiteral("local-user"), song.id()));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes.front().body(), QStringLiteral("Watch the bridge"));
    EXPECT_EQ(notes.front().lineAnchor(), 0);
    // The open page must show the new note without being opened again, which is why the chart
    // view's arguments are checked as well as the repository.
    ASSERT_TRUE(screen->chartView()->arguments().notes.has_value());
    EXPECT_EQ(screen->chartView()->arguments().notes->size(), 1u);
}

TEST_F(ChartViewFixture, AGeneralCommentGoesAtTheVeryStart)
{
    const Song song = addSong(QStringLiteral("Road"), kNotesChart, QStringLiteral("G"));
    ChartViewScreen *screen = open({song, std::nullopt, std::nullopt});
    screen->run(ChartAction::addGeneralComment);
    settleLibrary();
    auto *field = root.findChild<QLineEdit *>(QStringLiteral("commentField"));
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, QStringLiteral("Capo on 2"));
    press(Qt::Key_Return);
    settleLibrary();
    // The comment goes in front of even the title directive. The check below on the ending makes
    // sure that the old chart follows it unchanged.
    EXPECT_TRUE(stored(song.id()).chordproBody().startsWith(QStringLiteral("{comment: Capo on 2}\n{title: Road}\n")))
        << stored(song.id()).chordproBody().toStdString();
    EXPECT_TRUE(stored(song.id()).chordproBody().endsWith(kNotesChart));
}

TEST_F(ChartViewFixture, ASyncedEditThatDropsANotesLineSaysSoOnce)
{
    const Song song = addSong(QStringLiteral("Road"), kNotesChart, QStringLiteral("G"));
    awaitTask(repositories.notes().create(lineNote(song, 1, QStringLiteral("we go"))));
    ChartViewScreen *screen = open({song, std::nullopt, std::nullopt});
    EXPECT_EQ(screen->notes().orphanCount(), 0);
    // The change goes straight to the repository, as a synced edit would, and not through the
    // page. The new chart has a single lyric line, so neither index 1 nor the text "we go" is
    // there to hold the note.
    awaitTask(repositories.songs().update(song.copyWith({.chordproBody = QStringLiteral("{title: Road}\n[G]Down the road\n")})));
    settleLibrary();
    EXPECT_EQ(screen->notes().orphanCount(), 1);
    EXPECT_EQ(root.messages().currentText(), QStringLiteral("1 note lost its line - kept under \"Unanchored notes\" at the end"));
    ASSERT_NE(root.messages().actionButton(), nullptr);
    EXPECT_EQ(root.messages().actionButton()->text(), QStringLiteral("Show"));
}

// A line pick belongs to the song on screen: it waits for a line of that chart to be chosen.
// Stepping to another song must end it and clear the highlighted lines, or the note could be tied
// to a line of the wrong song.
TEST_F(ChartViewFixture, AStepToAnotherSongCancelsALinePick)
{
    const Song first = addSong(QStringLiteral("Road"), kNotesChart, QStringLiteral("G"));
    const Song second = addSong(QStringLiteral("River"), QStringLiteral("[A]Flow on\n"), QStringLiteral("A"));
    awaitTask(repositories.notes().create(lineNote(first, 1, QStringLiteral("we go"))));
    ChartViewScreen *screen = open({first, std::nullopt, LibrarySongSequence{{first.id(), second.id()}, 0}});
    ASSERT_EQ(screen->notes().resolved().size(), 1u);
    screen->notes().startReanchorPick(screen->notes().resolved().front());
    EXPECT_TRUE(screen->notes().pickActive());
    EXPECT_TRUE(screen->chartView()->arguments().highlightLines.has_value());
    press(Qt::Key_Right);
    settleLibrary();
    EXPECT_EQ(screen->model().song().id(), second.id());
    EXPECT_FALSE(screen->notes().pickActive());
    EXPECT_FALSE(screen->chartView()->arguments().highlightLines.has_value());
}

TEST_F(ChartViewFixture, AnotherMembersBandNoteIsLabelledWithTheFirstWordOfTheirName)
{
    MemoryRemoteWorld world{clock};
    MemoryRemoteWorld::Device &device = world.addDevice("laptop");
    world.putMember(bandId, BandMemberInfo({.uid = "u-lead", .displayName = "Lead Vocals", .role = "member", .joinedAt = std::nullopt,
                                            .lastSyncedAt = std::nullopt, .previousUids = {}}));
    int storesMade = 0;
    // Counts how often the page asks for a member store. The factory is set before the page opens,
    // and the count shows later that one roster read was enough.
    memberStores = [&device, &storesMade] {
        ++storesMade;
        return device.memberStore();
    };
    const Song song = addSong(QStringLiteral("Road"), kNotesChart, QStringLiteral("G"));
    NewNote theirs = lineNote(song, 0, QStringLiteral("Down the road"));
    // Both author fields move to the other member, and the visibility becomes Band, so the local
    // user sees a note that is not their own.
    theirs.memberId = theirs.updatedBy = QStringLiteral("u-lead");
    theirs.visibility = NoteVisibility::Band;
    awaitTask(repositories.notes().create(theirs));
    awaitTask(repositories.notes().create(lineNote(song, 1, QStringLiteral("we go"))));

    ChartViewScreen *screen = open({song, std::nullopt, std::nullopt});
    // The roster comes a hop after the listen opens, and the listen closes after it.
    for (int i = 0; i < 3; ++i)
        advance(std::chrono::milliseconds(0));
    const ChordProViewArguments &shown = screen->chartView()->arguments();
    ASSERT_TRUE(shown.notes.has_value());
    ASSERT_EQ(shown.notes->size(), 2u);
    QStringList labels;
    for (const ResolvedNote &note : *shown.notes)
        labels << shown.authorLabelOf(note).value_or(QStringLiteral("-"));
    EXPECT_EQ(labels, (QStringList{"Lead", "-"})) << "one's own note carries no name";
    EXPECT_EQ(storesMade, 1) << "the roster is read once while every name is known";
    // The listen on the members must be closed once the names are known, not left open for as long
    // as the page lives.
    EXPECT_EQ(device.openMemberListens(), 0);
}

TEST_F(ChartViewFixture, APageClosedWhileItsNotesAreReadIsNotTouchedWhenTheyArrive)
{
    const Song song = addSong(QStringLiteral("Road"), kNotesChart, QStringLiteral("G"));
    awaitTask(repositories.notes().create(lineNote(song, 1, QStringLiteral("we go"))));
    // The page is built and pushed by hand, with no settling, so the read of its notes is still
    // under way when it is removed.
    auto *screen = new ChartViewScreen({song, std::nullopt, std::nullopt}, services());
    pushPage(screen);
    root.pages().remove(screen);
    // Deferred deletes normally wait for the event loop. Sending them here destroys the page
    // before settleLibrary lets the notes arrive, so the late answer meets a page that no longer
    // exists; screen must not be used from here on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settleLibrary();
    EXPECT_EQ(topRoute(), firstPage);
}
