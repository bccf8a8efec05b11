/*
 * Checks the chords offered while typing and the help shown for what the caret is on.
 * chartChordSuggestions collects a chart's own chords, and matchChordSuggestions takes that list
 * and puts its matches ahead of the standard chords. Separately, chordProDirectiveAtCaret and
 * chordAtCaret find the directive or chord around a caret position, and completionHelpOf turns the
 * entry they return into a heading and lines.
 */
#include "screen_models/editor/chord_suggestions.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

QStringList textsOf(const std::vector<ChordSuggestion> &chords)
{
    QStringList texts;
    for (const ChordSuggestion &chord : chords)
        texts.append(chord.text());
    return texts;
}

// Besides the chords that count, this holds brackets that must not: an unknown name, an empty
// pair, "N.C." and a "[D" whose bracket closes only on the next line. Am, C and Abm are used twice
// each, so their order comes from where they first appear.
const QString kChart = QStringLiteral("[Am]Oh [G]my [C]dar[G]ling\n[Xyz] [] [N.C.] [Am]oh [G]my [C]dar\n[A♭m]x [Abm]y\n[D\n]");

TEST(ChordSuggestions, ChartChordsAreCountedByTheirTextMostUsedFirst)
{
    // G three times; Am and C twice with Am first; "A♭m" and "Abm" are one chord.
    EXPECT_EQ(textsOf(chartChordSuggestions(kChart)),
              (QStringList{"G", "Am", "C", "Abm"}));
    EXPECT_TRUE(chartChordSuggestions(u"no chords [ here").empty());
}

TEST(ChordSuggestions, TypedTextMatchesTheChartsChordsThenTheStandardOnes)
{
    // G three times, Am and C twice, Am first.
    const std::vector<ChordSuggestion> plain = chartChordSuggestions(u"[Am]a [G]b [C]c [G]d [Am]e [C]f [G]g");
    // Am leads because the chart uses it, and it is not repeated among the standard chords. The
    // chart's G and C drop out because they don't start with the typed text.
    EXPECT_EQ(textsOf(matchChordSuggestions(u"a", plain)),
              (QStringList{"Am",    "A",     "A7",   "Amaj7", "Am7",   "Adim",  "Adim7", "Am7b5",  "Aaug",  "Aaug7",   "Asus4",
                           "Asus2", "A7sus4", "A5",  "A6",    "Am6",   "A6/9",  "Aadd9", "Amadd9", "A9",    "Amaj9",   "Am9",
                           "A7b9",  "A7#9",  "A11",  "Amaj11", "Am11", "A13",   "Amaj13", "Am13",  "Am(maj7)"}));
    // Case is ignored, so "am" also finds the major sevenths and their kin.
    EXPECT_EQ(textsOf(matchChordSuggestions(u"am", plain)),
              (QStringList{"Am", "Amaj7", "Am7", "Am7b5", "Am6", "Amadd9", "Amaj9", "Am9", "Amaj11", "Am11", "Amaj13", "Am13",
                           "Am(maj7)"}));
    const std::vector<ChordSuggestion> chart = chartChordSuggestions(kChart);
    // The flat sign matches chords spelled with a plain b.
    EXPECT_EQ(textsOf(matchChordSuggestions(u"a♭m", chart)).first(), QStringLiteral("Abm"));
    EXPECT_EQ(textsOf(matchChordSuggestions(u"f#m7", chart)), (QStringList{"F#m7", "F#m7b5"}));
    // The chart does contain C, yet a trailing slash or space after it ends the matching.
    for (const char16_t *none : {u"", u"C/", u"C ", u"H", u"1"})
        EXPECT_TRUE(matchChordSuggestions(none, chart).empty()) << QString::fromUtf16(none).toStdString();
}

TEST(ChordSuggestions, TheSubjectAtTheCaret)
{
    // Offsets used below: "{capo: 2}" is 0 to 9, "[Cmaj7]" 19 to 26, "[C]" 35 to 38 and "{soc}" 39
    // to 44, which is also the length of the text.
    const QString text = QStringLiteral("{capo: 2}\n{foo: 1}\n[Cmaj7]la [Xyz] [C]\n{soc}");
    struct Row {
        qsizetype caret;
        const char *heading; // none: no subject
    };
    // A directive still counts with the caret right after its brace (9 and 44), while a chord no
    // longer does after its bracket (26). Positions outside the text, -1 and 45, give nothing.
    const Row rows[] = {
        {0, "{capo: fret}"},  {9, "{capo: fret}"},  {5, "{capo: fret}"},
        {14, nullptr},        // {foo: 1} is no known directive
        {20, "[Cmaj7]"},      {25, "[Cmaj7]"},      {26, nullptr}, // after "]"
        {32, nullptr},        // [Xyz] is no chord
        {36, "[C]"},          {41, "{start_of_chorus}"}, {44, "{start_of_chorus}"},
        {-1, nullptr},        {45, nullptr},
    };
    for (const Row &row : rows) {
        std::optional<CompletionHelpRange> subject = chordProDirectiveAtCaret(text, row.caret);
        if (!subject)
            subject = chordAtCaret(text, row.caret);
        if (!row.heading) {
            EXPECT_FALSE(subject) << row.caret;
            continue;
        }
        ASSERT_TRUE(subject) << row.caret;
        EXPECT_EQ(completionHelpOf(subject->entry).heading, QString::fromUtf8(row.heading)) << row.caret;
    }
    const CompletionHelpRange capo = *chordProDirectiveAtCaret(text, 3);
    EXPECT_EQ(capo.start, 0);
    EXPECT_EQ(capo.end, 9);
    // The end is exclusive and the range covers both brackets, although a caret at 26 finds no
    // chord.
    const CompletionHelpRange chord = *chordAtCaret(text, 21);
    EXPECT_EQ(chord.start, 19);
    EXPECT_EQ(chord.end, 26);
}

TEST(ChordSuggestions, HelpNamesTheQualityAndItsSpelling)
{
    // Dereferences the result unchecked, so the caret passed in must be on a known chord.
    const auto helpAt = [](const QString &text, qsizetype caret) { return completionHelpOf(chordAtCaret(text, caret)->entry); };
    EXPECT_EQ(helpAt(QStringLiteral("[Cmaj7]"), 3).lines,
              (QStringList{"quality  major seventh", "Suggested spelling  maj7", "Example  [Cmaj7]lyrics…"}));
    EXPECT_EQ(helpAt(QStringLiteral("[C]"), 1).lines[1], QStringLiteral("Suggested spelling  bare root"));
    EXPECT_EQ(helpAt(QStringLiteral("[Am7/G]"), 2).lines[0], QStringLiteral("quality  minor seventh · slash /G"));

    const CompletionHelp soc = completionHelpOf(chordProDirectiveAtCaret(u"{soc}", 0)->entry);
    EXPECT_EQ(soc.lines.first(), QStringLiteral("short form  {soc}"));
    EXPECT_EQ(soc.lines.size(), 3);
}

} // namespace
