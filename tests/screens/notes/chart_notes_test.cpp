#include "screen_models/notes/note_fixtures.h"
#include "screens/chart/chart_view_host.h"
#include "screens/notes/anchored_note_pin.h"
#include "screens/notes/note_card_body.h"
#include "screens/notes/notes_group_block.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"
#include "support/widget_grab.h"

#include <QEnterEvent>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Lines long enough that a 700-wide window leaves no margin for cards.
const QString kLongLines = QStringLiteral(
    "{sov}\n[G]Every window burning from the inside of the harbour town\n[C]Fishing boats are sleeping on a silver tide tonight\n"
    "[D]Down by the harbour where the lights come on one by one\n{c: let it ring}\n[G]Over the water I never roam alone again\n{eov}\n");
// At font size 22 these leave room for cards in a 1400-wide window, and in a 700-wide one too, as
// the last test expects. The lyric lines have the indexes 0 to 3.
const QString kShortLines = QStringLiteral("{sov}\n[G]Harbour lights\n[C]Carry me home\n[D]Shine on the sea\n[G]Kept for me\n{eov}\n");

// The host is created lazily, so a test may also build it itself before the first show(), as the
// layout counting test does to read the count beforehand.
struct ChartNotesFixture : ::testing::Test {
    std::unique_ptr<ChartViewHost> host;
    // Ids handed to onEditNote, in order. Nothing clears the list between show() calls, so an
    // expectation covers each edit since the test began.
    std::vector<QString> edited;

    // The size counts only when this call creates the host; later calls reuse the host, so an open
    // note from the previous chart meets the new one. The adjust callback runs last and may
    // override anything set here. If it replaces a.song, the notes stay resolved against the song
    // before the change unless it resolves them again itself.
    void show(QSize size, const QString &chart, const std::vector<Note> &notes, std::function<void(ChordProViewArguments &)> adjust = {})
    {
        if (!host)
            host = std::make_unique<ChartViewHost>(size);
        host->showChart(chart, [&](ChordProViewArguments &a) {
            // Resolved from the point of view of "me", so a note written by "you" is another
            // member's and a click on its card must not reach onEditNote.
            a.notes = resolveNotesForSong(notes, a.song, QStringLiteral("me"));
            a.onEditNote = [this](const ResolvedNote &note) { edited.push_back(note.note.id()); };
            a.authorLabelOf = [](const ResolvedNote &) { return std::optional<QString>(QStringLiteral("Sam")); };
            a.fontSize = 22;
            if (adjust)
                adjust(a);
        });
        processPendingEvents(); // the columns come back after the frame
    }

    ChartCanvas &canvas() { return *host->view->canvas(); }
    // Answers only the first pin of a row, and null for a row without pins, which includes one
    // whose notes have margin cards. Assert the result before using it.
    AnchoredNotePin *pinOf(int row) { return canvas().pinsAt(row).empty() ? nullptr : canvas().pinsAt(row).front(); }
    OpenNoteId &openNoteId() { return host->view->openNoteId(); }

    // Sends the event straight to the widget without moving the real pointer. sendEvent returns
    // after delivery, so the effect can be checked on the next line.
    static void hover(QWidget *widget, bool inside)
    {
        if (inside) {
            QEnterEvent enter(QPointF(4, 4), widget->mapToGlobal(QPointF(4, 4)), widget->mapToGlobal(QPointF(4, 4)));
            QApplication::sendEvent(widget, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(widget, &leave);
        }
    }
};

// The steps build on each other: each starts from the hover and open state the previous one left,
// so moving one changes what the later ones test.
TEST_F(ChartNotesFixture, PinsOpenOnHoverPinOnClickAndStayClosedUntilThePointerLeaves)
{
    const ChordProSong song = parseChordPro(kLongLines);
    show({700, 700}, kLongLines, {lineNote("a", song, 0, "capo 3 here"), lineNote("b", song, 2, "watch the bass", "you", NoteVisibility::Band)});
    AnchoredNotePin *pin = pinOf(1);
    AnchoredNotePin *other = pinOf(3);
    ASSERT_TRUE(pin && other) << "no room for cards: pins";

    hover(pin, true);
    ASSERT_TRUE(pin->card());
    EXPECT_TRUE(pin->card()->isVisible());
    EXPECT_FALSE(pin->clickAwayLayer()) << "hovering pins nothing";
    hover(pin, false);
    EXPECT_FALSE(pin->card());

    // The first click turns the hover card into a pinned one, with an open note id and a
    // click-away layer. The second click clears the id, and the card must not fall back to its
    // hover state even though no leave event has arrived. It takes a leave and then an enter to
    // show it again.
    hover(pin, true);
    QTest::mouseClick(pin, Qt::LeftButton);
    EXPECT_EQ(openNoteId().value(), QStringLiteral("a"));
    EXPECT_TRUE(pin->clickAwayLayer());
    QTest::mouseClick(pin, Qt::LeftButton);
    EXPECT_FALSE(openNoteId().value());
    EXPECT_FALSE(pin->card()) << "closed although the pointer is on the pin";
    hover(pin, false);
    hover(pin, true);
    EXPECT_TRUE(pin->card()) << "open again once the pointer left and came back";
    hover(pin, false);

    // Opening one pin closes the other.
    QTest::mouseClick(pin, Qt::LeftButton);
    // The pointer has left the first pin by now, so its card is held open by the note id alone.
    // There is one id for the view, and changing it from "a" to "b" is what closes the first card.
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_EQ(openNoteId().value(), QStringLiteral("b"));
    EXPECT_FALSE(pin->card());
    ASSERT_TRUE(other->card());
    saveWidgetGrab(host->window, QStringLiteral("chart_notes_pins_open"));

    // Another member's card does nothing on click; a click outside closes it.
    QTest::mouseClick(other->card(), Qt::LeftButton, {}, other->card()->cardRect().center().toPoint());
    EXPECT_TRUE(edited.empty());
    ASSERT_TRUE(other->clickAwayLayer());
    QTest::mouseClick(other->clickAwayLayer(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(openNoteId().value());
    EXPECT_FALSE(other->card());

    // A secondary click on an own pin edits its note.
    QTest::mouseClick(pin, Qt::RightButton);
    // The list was still empty before this click, so a single entry shows that the secondary click
    // edits exactly once.
    EXPECT_EQ(edited, std::vector<QString>{QStringLiteral("a")});
}

// A reveal request opens the pin's card for a while without a click. The chart is shown without
// the request first, so the request reaches a view that already has the note.
TEST_F(ChartNotesFixture, OpensAPinCardWhileTheSavedNoteIsRevealed)
{
    const ChordProSong song = parseChordPro(kLongLines);
    const std::vector<Note> notes{lineNote("a", song, 0, "capo 3 here")};
    show({700, 700}, kLongLines, notes);
    show({700, 700}, kLongLines, notes, [](ChordProViewArguments &a) { a.revealNote = RevealNoteRequest{QStringLiteral("a"), 1}; });
    EXPECT_EQ(openNoteId().value(), QStringLiteral("a"));
    ASSERT_TRUE(pinOf(1));
    EXPECT_TRUE(pinOf(1)->card());
    // Advancing the host's clock replaces real waiting; by 2500 ms the revealed card has to be
    // closed again.
    host->clock.advance(2500ms);
    EXPECT_FALSE(openNoteId().value());

    // Passes an equal request, with the same id and number, after the reveal has run out. Showing
    // the chart again for some other reason must not reopen the card.
    show({700, 700}, kLongLines, notes, [](ChordProViewArguments &a) { a.revealNote = RevealNoteRequest{QStringLiteral("a"), 1}; });
    EXPECT_FALSE(openNoteId().value()) << "the same request again does nothing";
}

TEST_F(ChartNotesFixture, PutsCardsInTheMarginWhereThereIsRoomAndRevealsNothingThere)
{
    const ChordProSong song = parseChordPro(kShortLines);
    show({1400, 900}, kShortLines,
         {lineNote("a", song, 0, "capo 3 here"), lineNote("b", song, 0, "and a second note on the same line"),
          lineNote("c", song, 2, "watch the bass for the break", "you", NoteVisibility::Band)},
         [](ChordProViewArguments &a) { a.revealNote = RevealNoteRequest{QStringLiteral("a"), 1}; });
    const auto &cards = canvas().cardsAt(1);
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_TRUE(canvas().pinsAt(1).empty());
    // The widget begins cardLeftInset before the card drawn in it, so the inset is taken off
    // before comparing with the end of the lyrics.
    const QRectF first = cards[0]->geometry().adjusted(cards[0]->cardLeftInset(), 0, 0, 0);
    EXPECT_GE(first.left(), canvas().rowRect(1).left() + canvas().drawingAt(1).contentWidth) << "right of the lyrics";
    EXPECT_NEAR(cards[1]->y(), cards[0]->y() + cards[0]->cardRect().height() + 4, 1) << "stacked 4 apart";
    EXPECT_FALSE(openNoteId().value()) << "a margin card is already in sight";

    QTest::mouseClick(cards[0], Qt::LeftButton, {}, cards[0]->cardRect().center().toPoint());
    EXPECT_EQ(edited, std::vector<QString>{QStringLiteral("a")});
    saveWidgetGrab(host->window, QStringLiteral("chart_notes_margin_cards"));
}

// A line note needs its line both present and drawn. One note here loses its line to an edit and
// one to hidden comments, while the song note has a block of its own and is not among the two
// counted as unanchored.
TEST_F(ChartNotesFixture, ListsNotesWithoutADrawnLineUnderUnanchoredNotes)
{
    const ChordProSong song = parseChordPro(kLongLines);
    const std::vector<Note> notes{lineNote("gone", song, 0, "capo 3 here"), lineNote("comment", song, 3, "on the comment"),
                                  songNote("song", "whole song")};
    // The first line was edited away; comments are hidden.
    const QString edited = QString(kLongLines).replace(QStringLiteral("inside of"), QStringLiteral("outside of"));
    show({700, 700}, edited, notes, [](ChordProViewArguments &a) { a.showComments = false; });
    ASSERT_TRUE(canvas().unanchoredNotesBlock());
    EXPECT_EQ(canvas().unanchoredNotesBlock()->title(), QStringLiteral("Unanchored notes"));
    EXPECT_EQ(canvas().unanchoredNotesBlock()->cards().size(), 2u);
    ASSERT_TRUE(canvas().songNotesBlock());
    EXPECT_EQ(canvas().songNotesBlock()->title(), QStringLiteral("Song notes"));
    EXPECT_LT(canvas().songNotesBlock()->geometry().bottom(), canvas().rowRect(0).top() + 1) << "above the columns";

    // The edit is undone and comments shown: both notes are back on their lines.
    show({700, 700}, kLongLines, notes);
    EXPECT_FALSE(canvas().unanchoredNotesBlock());
    EXPECT_TRUE(pinOf(1));
    // The comment is much shorter than the lyrics, so its note may get a card or a pin; the sum
    // accepts either but requires exactly one.
    EXPECT_EQ(canvas().cardsAt(4).size() + canvas().pinsAt(4).size(), 1u) << "the comment's note";
}

TEST_F(ChartNotesFixture, TransposingNeverMovesANote)
{
    const ChordProSong song = parseChordPro(kLongLines);
    const std::vector<Note> notes{lineNote("a", song, 2, "capo 3 here")};
    show({700, 700}, kLongLines, notes);
    ASSERT_TRUE(pinOf(3));
    // The note is anchored to the untransposed text and then resolved against the transposed song,
    // replacing what show() had resolved before. Its pin must still be in row 3.
    show({700, 700}, kLongLines, notes, [](ChordProViewArguments &a) { a.song = a.song.transpose(3); a.notes = resolveNotesForSong(
        {lineNote("a", parseChordPro(kLongLines), 2, "capo 3 here")}, a.song, QStringLiteral("me")); });
    EXPECT_TRUE(pinOf(3));
}

TEST_F(ChartNotesFixture, ScrollingANewSongOrHiddenNotesCloseTheOpenNote)
{
    const ChordProSong song = parseChordPro(kLongLines);
    const std::vector<Note> notes{lineNote("a", song, 0, "capo 3 here")};
    // Each closer is a different way to lose the open note. The second keeps the note's line in
    // the longer song, so it is the change of song that closes the note and not a missing line.
    const std::pair<const char *, std::function<void()>> closers[] = {
        {"scrolling", [&] { host->view->verticalScrollBar()->setValue(20); }},
        {"another song", [&] { show({700, 200}, kLongLines + kShortLines, notes); }},
        {"notes hidden", [&] { host->showChart(kLongLines); }},
    };
    for (const auto &[name, close] : closers) {
        show({700, 200}, kLongLines, notes);
        // A scroll bar clamps its value to the maximum and reports only real changes, so without
        // this range setValue(20) might scroll less or not at all.
        ASSERT_GT(host->view->verticalScrollBar()->maximum(), 20);
        ASSERT_TRUE(pinOf(1)) << name;
        QTest::mouseClick(pinOf(1), Qt::LeftButton);
        ASSERT_TRUE(openNoteId().value()) << name;
        close();
        EXPECT_FALSE(openNoteId().value()) << name;
        // The host is shared by all passes, so the scrolling pass must not leave the next one with
        // its pin moved up.
        host->view->verticalScrollBar()->setValue(0);
    }
}

// A new chart is laid out once; the columns that layout reports after the frame place its notes
// once more, and that placement reports the same columns.
TEST_F(ChartNotesFixture, TheReportedColumnsCauseAtMostOneFurtherLayout)
{
    const QString chart = chartFile("long_chart.cho");
    const ChordProSong song = parseChordPro(chart);
    std::vector<Note> notes;
    for (int line = 0; line < 60; line += 6)
        notes.push_back(lineNote(QStringLiteral("n%1").arg(line), song, line, "watch the bass for the break"));
    host = std::make_unique<ChartViewHost>(QSize(1400, 1200));
    // Going back to 0 semitones checks that returning to an earlier key is no dearer than the
    // first change. Each pass may add two layouts: one for the chart and one for the reported
    // columns.
    for (const int semitones : {0, 2, 0}) {
        const int before = host->view->layoutCount();
        show({1400, 1200}, chart, notes, [semitones](ChordProViewArguments &a) {
            a.song = a.song.transpose(semitones);
            a.fontSize = 10;
        });
        EXPECT_LE(host->view->layoutCount() - before, 2) << semitones;
        EXPECT_EQ(host->view->chartLayout().flow.geometry.columnCount, 2) << semitones;
    }
    const int settled = host->view->layoutCount();
    processPendingEvents();
    EXPECT_EQ(host->view->layoutCount(), settled) << "nothing more once the columns are known";
}

TEST_F(ChartNotesFixture, GrabsMarginCardsPinsAndAnOpenPinCard)
{
    const QString chart = kShortLines + kLongLines;
    const ChordProSong song = parseChordPro(chart);
    // Lines 0..3 are short, 4..8 long but for the comment "let it ring" (7).
    show({700, 900}, chart,
         {lineNote("a", song, 0, "capo 3 here"), lineNote("b", song, 2, "watch the bass for the break", "you", NoteVisibility::Band),
          lineNote("c", song, 5, "let the chorus breathe before the last pass", "me", NoteVisibility::Band),
          lineNote("d", song, 8, "slow down")});
    int cards = 0;
    std::vector<AnchoredNotePin *> pins;
    for (int row = 0; row < canvas().rowCount(); ++row) {
        cards += int(canvas().cardsAt(row).size());
        // begin() and end() come from separate calls, which is valid only while pinsAt() returns a
        // reference to one container and not a copy.
        pins.insert(pins.end(), canvas().pinsAt(row).begin(), canvas().pinsAt(row).end());
    }
    EXPECT_GE(cards, 2) << "beside the short lines";
    ASSERT_GE(pins.size(), 1u) << "beside the long ones";
    QTest::mouseClick(pins.front(), Qt::LeftButton);
    ASSERT_TRUE(pins.front()->card());
    // The open card stands beside its pin, inside the window.
    const QRect card(pins.front()->card()->mapTo(&host->window, QPoint(0, 0)), pins.front()->card()->size());
    // Both rectangles are in window coordinates here, as the card's origin was mapped to the
    // window first.
    EXPECT_TRUE(host->window.rect().contains(card));
    saveWidgetGrab(host->window, QStringLiteral("chart_notes_cards_pins_open"));
}

} // namespace
