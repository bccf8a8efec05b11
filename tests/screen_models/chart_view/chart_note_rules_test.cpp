/*
 * Checks the rules behind notes on a chart: what a tap on a line or section offers, how far
 * sections and tab blocks reach, and how notes are labelled, counted and compared. The section and
 * tab tests parse real ChordPro text first and then work with line indexes from that parse.
 * Directive lines have no index of their own there, so index 0 is the first line inside the
 * opening section.
 */
#include "screen_models/chart_view/chart_note_rules.h"

#include "chart/chordpro/chord_pro_parser.h"
#include "support/qt_printers.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

using C = ChartTapChoice;

// Everything but the id, line and body is fixed, the update time included, so two notes made with
// the same arguments compare as equal.
Note noteOn(const QString &id, std::optional<qint64> line, const QString &body = u"x"_qs)
{
    return Note({.id = id, .bandId = u"b"_qs, .songId = u"s"_qs, .memberId = u"me"_qs, .lineAnchor = line, .body = body,
                 .updatedAt = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC), .updatedBy = u"me"_qs});
}

// Uses the same line for the stored anchor and for the resolved place, as for a note whose line
// has not moved.
ResolvedNote resolved(const QString &id, std::optional<int> line, bool own)
{
    return ResolvedNote{noteOn(id, line), own, line, false};
}

} // namespace

TEST(ChartNoteRules, TapChoicesFollowTheLineAndTheEditRight)
{
    struct Case {
        bool comment;
        bool canEdit;
        bool realSection;
        bool ownNote;
        std::vector<C> choices;
    };
    // The order of the choices counts, as vectors are compared. An own note turns addNote into
    // editNote, and a real section turns createSection into editSection. Without the edit right
    // only the note choice is left, and a comment line offers no section choice.
    const Case cases[] = {
        {false, false, true, false, {C::addNote}},
        {true, false, false, true, {C::editNote}},
        {true, true, true, false, {C::editComment, C::addNote}},
        {false, true, true, false, {C::addComment, C::editSection, C::addNote}},
        {false, true, false, true, {C::addComment, C::createSection, C::editNote}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lineTapChoices(c.comment, c.canEdit, c.realSection, c.ownNote), c.choices);
    EXPECT_EQ(sectionTapChoices(false, false), std::vector<C>{C::addNote});
    EXPECT_EQ(sectionTapChoices(true, true), (std::vector<C>{C::editSection, C::editNote}));
}

TEST(ChartNoteRules, SectionExtentsAndPreviews)
{
    // A 4-line verse before 3 loose lines: the verse may grow over them.
    const QString text = u"{sov}\n[G]one\ntwo\nthree\nfour\n{eov}\nfive\n[C]six\nseven\n"_qs;
    const ChordProParse parse = parseChordProWithOffsets(text);
    ASSERT_EQ(parse.sectionSpans.size(), 2);
    // Section 0 is the verse and section 1 the loose run of five, six and seven. Nothing follows
    // section 1, so its count is 0.
    EXPECT_EQ(followingNoneRunLength(parse, 0), 3);
    EXPECT_EQ(followingNoneRunLength(parse, 1), 0);
    // Chords are dropped from the preview, so "[G]one" reads "one". Starting at 0, a last argument
    // of 6 ends at index 5, which is "six"; index 6 would be "seven".
    EXPECT_EQ(sectionPreview(text, parse.lineSpans, 0, 1), u"\"one\""_qs);
    EXPECT_EQ(sectionPreview(text, parse.lineSpans, 0, 6), u"From \"one\"\nThrough \"six\""_qs);
    // With the chords dropped this line would have nothing to quote, so it is quoted as written.
    const QString onlyChords = u"[G] [C]\n"_qs;
    EXPECT_EQ(sectionPreview(onlyChords, parseChordProWithOffsets(onlyChords).lineSpans, 0, 1), u"\"[G] [C]\""_qs);
}

TEST(ChartNoteRules, ATabBlockEndsAtABlankTabLine)
{
    // Indexes run 0 to 2 for e, B and G, 3 for the blank line, 4 for D and 5 for "la". A block
    // starting at 0 therefore ends at 2, while the blank line, the lone D line and the lyric each
    // end at themselves.
    const QString text = u"{sot}\ne|--0--|\nB|--1--|\nG|--2--|\n\nD|--2--|\n{eot}\nla\n"_qs;
    const ChordProParse parse = parseChordProWithOffsets(text);
    EXPECT_EQ(tabBlockLastLineIndex(parse, 0), 2);
    EXPECT_EQ(tabBlockLastLineIndex(parse, 3), 3);
    EXPECT_EQ(tabBlockLastLineIndex(parse, 4), 4);
    EXPECT_EQ(tabBlockLastLineIndex(parse, 5), 5);

    const std::vector<ResolvedNote> notes{resolved(u"a"_qs, 2, true), resolved(u"b"_qs, 1, false)};
    EXPECT_EQ(ownNoteAtLine(notes, 0, tabBlockLastLineIndex(parse, 0))->note.id(), u"a"_qs);
    EXPECT_EQ(ownNoteAtLine(notes, 1, 1), std::nullopt);
}

TEST(ChartNoteRules, LabelsTooltipsAndOrphanMessages)
{
    // The label is the first word after leading blanks are skipped, and a tab ends a word just as
    // a space does.
    EXPECT_EQ(authorLabelOf(u"Lead Vocals"_qs), u"Lead"_qs);
    EXPECT_EQ(authorLabelOf(u"  Ver\tEvovi "_qs), u"Ver"_qs);
    EXPECT_EQ(authorLabelOf(u"  "_qs), std::nullopt);
    EXPECT_EQ(authorLabelOf(std::nullopt), std::nullopt);
    EXPECT_EQ(notesToggleTooltip(0), u"Show/Hide my notes"_qs);
    EXPECT_EQ(notesToggleTooltip(2), u"Show/Hide my notes - 2 unanchored"_qs);
    // The arguments are the counts before and after, and the message names the difference: 1 to 3
    // gives 2 notes. An equal or falling count gives no message.
    EXPECT_EQ(orphanDeltaMessage(0, 1), u"1 note lost its line - kept under \"Unanchored notes\" at the end"_qs);
    EXPECT_EQ(orphanDeltaMessage(1, 3), u"2 notes lost their lines - kept under \"Unanchored notes\" at the end"_qs);
    EXPECT_EQ(orphanDeltaMessage(2, 2), std::nullopt);
    EXPECT_EQ(orphanDeltaMessage(2, 1), std::nullopt);
}

TEST(ChartNoteRules, NotesAreEqualBySyncedFieldsInOrder)
{
    // The three unequal lists differ from this one in order, in one body and in length.
    const std::vector<Note> a{noteOn(u"1"_qs, 0), noteOn(u"2"_qs, 3)};
    EXPECT_TRUE(notesEqual(a, {noteOn(u"1"_qs, 0), noteOn(u"2"_qs, 3)}));
    EXPECT_FALSE(notesEqual(a, {noteOn(u"2"_qs, 3), noteOn(u"1"_qs, 0)}));
    EXPECT_FALSE(notesEqual(a, {noteOn(u"1"_qs, 0), noteOn(u"2"_qs, 3, u"changed"_qs)}));
    EXPECT_FALSE(notesEqual(a, {noteOn(u"1"_qs, 0)}));
}
