/*
 * Checks that a request to reveal a note opens its pin for a limited time and then closes it
 * again. A test hands over a request, offers the row's notes through maybeReveal, and runs the
 * pending events, which stand for the end of the frame. The result is read from the shared
 * openNoteId, which the user's own taps would also set. Time moves only through the virtual clock.
 */
#include "screen_models/notes/note_reveal.h"

#include "fakes/virtual_clock.h"
#include "note_fixtures.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Members are built in the order declared: reveal is given the clock, openNoteId and a callback
// reading shown, so those come first, and rowNotes needs song. The row holds one note, with the id
// "saved".
struct NoteRevealFixture : ::testing::Test {
    VirtualClock clock;
    OpenNoteId openNoteId;
    bool shown = true;
    NoteReveal reveal{clock, openNoteId, [this] { return shown; }};
    ChordProSong song = parseChordPro(QStringLiteral("Line one\nLine two\n"));
    std::vector<ResolvedNote> rowNotes = resolveNotesForSong({lineNote("saved", song, 0, "x")}, song, QStringLiteral("me"));
};

TEST_F(NoteRevealFixture, OpensTheSavedNotesPinAfterTheFrameFor2500Ms)
{
    reveal.setRequest(RevealNoteRequest{QStringLiteral("saved"), 1});
    reveal.maybeReveal(rowNotes, false);
    EXPECT_FALSE(openNoteId.value()) << "after the frame";
    processPendingEvents();
    EXPECT_EQ(openNoteId.value(), QStringLiteral("saved"));
    clock.advance(2499ms);
    EXPECT_EQ(openNoteId.value(), QStringLiteral("saved"));
    // The timer ends at exactly 2499 + 1 = 2500 ms.
    clock.advance(1ms);
    EXPECT_FALSE(openNoteId.value());

    // The same request delivered again does nothing.
    reveal.setRequest(RevealNoteRequest{QStringLiteral("saved"), 1});
    reveal.maybeReveal(rowNotes, false);
    processPendingEvents();
    EXPECT_FALSE(openNoteId.value());
}

TEST_F(NoteRevealFixture, LeavesANoteTheUserOpenedMeanwhile)
{
    reveal.setRequest(RevealNoteRequest{QStringLiteral("saved"), 1});
    reveal.maybeReveal(rowNotes, false);
    processPendingEvents();
    openNoteId.set(QStringLiteral("other"));
    // Setting another id cancels the timer at once. If it stayed armed, it could later close the
    // note the user is reading.
    EXPECT_EQ(clock.pendingTimers(), 0u) << "disarmed";
    clock.advance(3s);
    EXPECT_EQ(openNoteId.value(), QStringLiteral("other"));
}

TEST_F(NoteRevealFixture, OpensNothingInCardModeOrForNotesNotOnTheRow)
{
    reveal.setRequest(RevealNoteRequest{QStringLiteral("elsewhere"), 1});
    reveal.maybeReveal(rowNotes, false);
    processPendingEvents();
    EXPECT_FALSE(openNoteId.value());

    // The number 2 makes this a new request. The call with true uses it up in card mode, so the
    // following call with false finds nothing left to open.
    reveal.setRequest(RevealNoteRequest{QStringLiteral("saved"), 2});
    reveal.maybeReveal(rowNotes, true);
    reveal.maybeReveal(rowNotes, false);
    processPendingEvents();
    EXPECT_FALSE(openNoteId.value()) << "handled once, as a card";
}

TEST_F(NoteRevealFixture, ANewRequestClosesThePreviousRevealAfterTheFrame)
{
    reveal.setRequest(RevealNoteRequest{QStringLiteral("saved"), 1});
    reveal.maybeReveal(rowNotes, false);
    processPendingEvents();
    reveal.setRequest(RevealNoteRequest{QStringLiteral("next"), 2});
    // setRequest leaves the open note alone until the events run, and the old reveal then closes
    // without waiting for its 2500 ms or for another maybeReveal.
    EXPECT_EQ(openNoteId.value(), QStringLiteral("saved"));
    processPendingEvents();
    EXPECT_FALSE(openNoteId.value());
}

TEST_F(NoteRevealFixture, DoesNothingOnceTheViewIsGone)
{
    reveal.setRequest(RevealNoteRequest{QStringLiteral("saved"), 1});
    reveal.maybeReveal(rowNotes, false);
    // The view goes away between scheduling and the end of the frame, so the callback has to be
    // asked again when the delayed step runs.
    shown = false;
    processPendingEvents();
    EXPECT_FALSE(openNoteId.value());
}

} // namespace
