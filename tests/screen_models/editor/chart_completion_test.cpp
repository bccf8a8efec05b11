/*
 * Drives ChartCompletion through a fixture that imitates a text field. The fixture's value holds
 * text, caret and selection; typing, pasting, caret moves and accepted edits pass through set,
 * which stores the new value and reports it to the completion. Keys go to keyPressed, whose
 * outcome tells whether the key was taken and may carry an edit for the test to apply. Time comes
 * from a virtual clock, so the wait before help appears passes only when a test advances it.
 */
#include "screen_models/editor/chart_completion.h"

#include "fakes/virtual_clock.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// A chart field driven the way a user drives it: typed characters, pastes, caret moves, keys.
struct ChartCompletionTest : ::testing::Test {
    VirtualClock clock;
    // Takes the clock above, which has to be declared first because members are built in that
    // order.
    ChartCompletion completion{clock};
    ChartEditingValue value;

    void open(const QString &text, qsizetype caret = -1)
    {
        // A negative caret means the end of the text. Caret and anchor get the same position, so
        // nothing is selected.
        value = {text, caret < 0 ? text.size() : caret, caret < 0 ? text.size() : caret};
        completion.reset(value, true);
    }
    void set(const ChartEditingValue &next)
    {
        value = next;
        completion.valueChanged(value);
    }
    // One character at a time at the caret, as typing does.
    void type(const QString &typed)
    {
        // Reports a change after each character, since a list opens and filters on single
        // insertions; paste below reports the same text as one change.
        for (QChar c : typed) {
            QString text = value.text;
            text.insert(value.caret, c);
            set({text, value.caret + 1, value.caret + 1});
        }
    }
    void paste(const QString &pasted)
    {
        QString text = value.text;
        text.insert(value.caret, pasted);
        set({text, value.caret + pasted.size(), value.caret + pasted.size()});
    }
    void moveCaret(qsizetype caret) { set({value.text, caret, caret}); }
    ChartCompletion::KeyOutcome key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        return completion.keyPressed(key, modifiers);
    }
    // Applies an accepted edit as the field does.
    void apply(const CompletionEdit &edit)
    {
        // The edit's positions refer to the text before the change, so start and end are used on
        // the current value. Going through set lets the completion see the result.
        QString text = value.text;
        text.replace(edit.start, edit.end - edit.start, edit.insertion);
        set({text, edit.caret, edit.caret});
    }
    QStringList labels() const
    {
        QStringList out;
        for (const CompletionEntry &entry : completion.entries())
            out.append(entry.label());
        return out;
    }
    QString help() const
    {
        const CompletionEntry *subject = completion.helpSubject();
        return subject ? completionHelpOf(*subject).heading : QString();
    }
};

TEST_F(ChartCompletionTest, ABraceListsTheDirectivesAndTypingFiltersThem)
{
    open(QString());
    type(QStringLiteral("{"));
    ASSERT_TRUE(completion.isListOpen());
    EXPECT_EQ(completion.listKind(), CompletionKind::Directive);
    EXPECT_EQ(completion.entries().size(), 26u);
    EXPECT_EQ(completion.highlighted(), 0);
    type(QStringLiteral("t"));
    const QStringList filtered = labels();
    ASSERT_GE(filtered.size(), 3);
    EXPECT_EQ(filtered[0], QStringLiteral("title"));
    EXPECT_LT(filtered.indexOf(QStringLiteral("tempo")), filtered.indexOf(QStringLiteral("time")));

    type(QStringLiteral("e"));
    // "te" still fits tempo but neither title nor time.
    EXPECT_EQ(labels(), (QStringList{"tempo"}));
    const ChartCompletion::KeyOutcome tab = key(Qt::Key_Tab);
    EXPECT_TRUE(tab.handled);
    ASSERT_TRUE(tab.edit);
    apply(*tab.edit);
    EXPECT_EQ(value.text, QStringLiteral("{tempo: }"));
    // Position 8 lies between the space and the closing brace, ready for the argument.
    EXPECT_EQ(value.caret, 8);
    EXPECT_FALSE(completion.isListOpen());
}

TEST_F(ChartCompletionTest, AcceptingReplacesTheTriggerAndTypedTextOnly)
{
    open(QStringLiteral("\nafter"), 0);
    type(QStringLiteral("{end_of_v"));
    ASSERT_EQ(labels(), (QStringList{"end_of_verse"}));
    apply(*key(Qt::Key_Tab).edit);
    EXPECT_EQ(value.text, QStringLiteral("{end_of_verse}\nafter"));
    // This directive takes no argument, so the caret goes past the brace: 12 letters and
    // underscores plus 2 braces make 14.
    EXPECT_EQ(value.caret, 14);

    open(QStringLiteral("[Am]Oh [Am]my\n"));
    type(QStringLiteral("[am"));
    // The lower-case "am" finds the chart's Am, and accepting it below restores the chart's
    // spelling.
    EXPECT_EQ(labels().first(), QStringLiteral("Am"));
    apply(*completion.accept(completion.entries().front()));
    EXPECT_EQ(value.text, QStringLiteral("[Am]Oh [Am]my\n[Am]"));
    EXPECT_EQ(value.caret, value.text.size());
}

TEST_F(ChartCompletionTest, ABracketListsTheChartsChordsMostUsedFirst)
{
    open(QStringLiteral("[Am]a [G]b [C]c [G]d [Am]e [C]f [G]g\n"));
    type(QStringLiteral("["));
    // G occurs three times, Am and C twice each. Am precedes C here, being earlier both in the
    // chart and in the alphabet.
    EXPECT_EQ(labels(), (QStringList{"G", "Am", "C"}));
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    // The third Down has no effect: the highlight stops at the last of three entries and doesn't
    // wrap.
    EXPECT_EQ(completion.highlighted(), 2);
    key(Qt::Key_Up);
    EXPECT_EQ(completion.highlighted(), 1);
    completion.highlight(0);
    apply(*key(Qt::Key_Tab).edit);
    EXPECT_TRUE(value.text.endsWith(QStringLiteral("\n[G]")));
}

TEST_F(ChartCompletionTest, ListsCloseWhenTheirTextStopsMatching)
{
    struct Row {
        const char *typed;
        bool open;
    };
    // The chart contains only C, yet "[Am7" keeps its list open, so a chord typed in full needn't
    // occur in the chart. A slash, a space or an unknown directive closes the list.
    const Row rows[] = {{"[C", true}, {"[C/", false}, {"[C ", false}, {"{zz", false}, {"[Am7", true}};
    for (const Row &row : rows) {
        open(QStringLiteral("[C]x\n"));
        type(QString::fromUtf8(row.typed));
        EXPECT_EQ(completion.isListOpen(), row.open) << row.typed;
    }

    // Enter is the field's: the new line closes the list.
    open(QString());
    type(QStringLiteral("[G"));
    EXPECT_FALSE(key(Qt::Key_Return).handled);
    type(QStringLiteral("\n"));
    EXPECT_FALSE(completion.isListOpen());

    // Moving the caret before the trigger closes it.
    open(QStringLiteral("ab"));
    type(QStringLiteral("{"));
    moveCaret(1);
    EXPECT_FALSE(completion.isListOpen());

    // So does losing the focus.
    open(QString());
    type(QStringLiteral("{"));
    completion.focusChanged(false);
    EXPECT_FALSE(completion.isListOpen());
}

TEST_F(ChartCompletionTest, OnlyATypedTriggerOpensAList)
{
    open(QString());
    paste(QStringLiteral("[G]Hey ["));
    EXPECT_FALSE(completion.isListOpen());
    paste(QStringLiteral("{"));
    EXPECT_TRUE(completion.isListOpen()); // one pasted character is one typed character
    completion.close();

    // A bracket typed over a selected character.
    open(QStringLiteral("abc"));
    set({QStringLiteral("abc"), 1, 2});
    set({QStringLiteral("a[c"), 2, 2});
    // The bracket replaced the selected "b", so the text is as long as before; such a replacement
    // doesn't count as typing a trigger.
    EXPECT_FALSE(completion.isListOpen());
}

TEST_F(ChartCompletionTest, KeysOfAnOpenListAndWhatPasses)
{
    // An empty chart opens an empty, invisible list that still takes its keys.
    open(QString());
    type(QStringLiteral("["));
    ASSERT_TRUE(completion.isListOpen());
    EXPECT_TRUE(completion.entries().empty());
    EXPECT_EQ(completion.helpSubject(), nullptr);
    for (int k : {Qt::Key_Tab, Qt::Key_Up, Qt::Key_Down}) {
        const ChartCompletion::KeyOutcome outcome = key(k);
        EXPECT_TRUE(outcome.handled);
        EXPECT_FALSE(outcome.edit);
    }
    type(QStringLiteral("G"));
    // The chart has no other chords, so the entry comes from the typed text itself.
    EXPECT_EQ(labels().first(), QStringLiteral("G"));
    set({QStringLiteral("["), 1, 1});
    // Deleting back to the bare bracket closes the list, although the same text had it open right
    // after the bracket was typed.
    EXPECT_FALSE(completion.isListOpen());

    open(QString());
    type(QStringLiteral("{"));
    // Tab belongs to the list only without modifiers; Shift+Tab and Ctrl+Tab pass through and
    // leave it open.
    EXPECT_FALSE(key(Qt::Key_Backtab, Qt::ShiftModifier).handled);
    EXPECT_FALSE(key(Qt::Key_Tab, Qt::ControlModifier).handled);
    EXPECT_FALSE(key(Qt::Key_A).handled);
    EXPECT_TRUE(key(Qt::Key_Escape).handled);
    EXPECT_FALSE(completion.isListOpen());
    // Closed, Esc is no longer the completion's.
    EXPECT_FALSE(key(Qt::Key_Escape).handled);
}

TEST_F(ChartCompletionTest, HelpShowsWhenTheCaretRestsOnADirectiveOrChord)
{
    const QString chart = QStringLiteral("{capo: 2}\n{foo: 1}\n[Cmaj7]la [Xyz]");
    // Positions in this chart: "{capo: 2}" spans 0 to 9, "{foo: 1}" 10 to 18, "[Cmaj7]" 19 to 26
    // and "[Xyz]" 29 to 34. Both ends count as inside, so a caret at 9 or at 0 still gets help.
    open(chart, 12);
    moveCaret(9); // just after "}"
    clock.advance(299ms);
    EXPECT_FALSE(completion.isHelpShown());
    clock.advance(1ms);
    EXPECT_EQ(help(), QStringLiteral("{capo: fret}"));

    // Moving within its range keeps it; Esc closes it.
    moveCaret(2);
    EXPECT_TRUE(completion.isHelpShown());
    // Shown help takes Esc but leaves Tab to the field.
    EXPECT_FALSE(key(Qt::Key_Tab).handled);
    EXPECT_TRUE(key(Qt::Key_Escape).handled);

    for (qsizetype caret : {13, 32}) { // "{foo: 1}", "[Xyz]"
        // An unknown directive and a name that is no chord have nothing to explain, however long
        // the caret rests there.
        moveCaret(caret);
        clock.advance(1s);
        EXPECT_FALSE(completion.isHelpShown()) << caret;
    }
    moveCaret(22);
    clock.advance(300ms);
    EXPECT_EQ(help(), QStringLiteral("[Cmaj7]"));
    // Leaving the range closes it and starts the wait again.
    moveCaret(0);
    EXPECT_FALSE(completion.isHelpShown());
    clock.advance(300ms);
    EXPECT_EQ(help(), QStringLiteral("{capo: fret}"));
}

TEST_F(ChartCompletionTest, TypingNeverBringsTheHelpUp)
{
    open(QStringLiteral("{capo: 2"));
    type(QStringLiteral("}"));
    // The brace completes a directive with the caret right behind it, but the caret got there by
    // typing, which starts no wait.
    clock.advance(1s);
    EXPECT_FALSE(completion.isHelpShown());

    // A caret move starts the wait; typing before it ends cancels it.
    moveCaret(3);
    clock.advance(100ms);
    type(QStringLiteral("x"));
    clock.advance(1s);
    EXPECT_FALSE(completion.isHelpShown());

    // A list opened from shown help clears it.
    open(QStringLiteral("{capo: 2}\n"), 9);
    moveCaret(8);
    clock.advance(300ms);
    ASSERT_TRUE(completion.isHelpShown());
    // Position 9 is still in the directive's range, so it is the typed bracket that ends the help,
    // not the move.
    moveCaret(9);
    type(QStringLiteral("["));
    EXPECT_TRUE(completion.isListOpen());
    EXPECT_FALSE(completion.isHelpShown());
}

TEST(RevealListRow, ScrollsOnlyARowOutOfView)
{
    // 8 visible rows of 20 over a list of 26.
    EXPECT_EQ(revealListRowOffset(3, 0, 160, 360), 0);
    // Row 8 spans 160 to 180, so the list scrolls by 20, just enough to bring its lower edge into
    // view.
    EXPECT_EQ(revealListRowOffset(8, 0, 160, 360), 20);
    // Row 2 starts at 40, above the current offset of 60, so its top edge becomes the new offset.
    EXPECT_EQ(revealListRowOffset(2, 60, 160, 360), 40);
    // The last row ends at 520, and 520 - 160 = 360 is also the largest offset.
    EXPECT_EQ(revealListRowOffset(25, 0, 160, 360), 360);
}

} // namespace
