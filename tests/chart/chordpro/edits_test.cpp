/*
 * Exercises the edits that work directly on chart text: reading and setting metadata lines, and
 * resizing, relabelling, wrapping or removing sections and comments. Section and comment edits
 * take spans from parseChordProWithOffsets, and those spans fit only the text they were parsed
 * from. The tests therefore parse first and pass text and spans together, then check the whole
 * resulting string. Indices or spans that don't fit the text must end in an ArgumentError.
 */
#include "chart/chordpro/chord_pro_parser.h"
#include "chart/chordpro/comment_edits.h"
#include "chart/chordpro/metadata_edits.h"
#include "chart/chordpro/section_edits.h"
#include "common/errors.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(MetadataEdits, DirectiveValueTakesTheLastMatchingLine)
{
    EXPECT_EQ(directiveValue(u"{key: G}\n{key: A}"_qs, u"key"_qs), u"A"_qs);
    EXPECT_EQ(directiveValue(u"{KEY :  Bb }"_qs, u"key"_qs), u"Bb"_qs);
    // A directive without a colon has no value and gives nullopt, while a colon with nothing
    // behind it gives an empty string. Callers can tell the two apart.
    EXPECT_EQ(directiveValue(u"{key}"_qs, u"key"_qs), std::nullopt);
    EXPECT_EQ(directiveValue(u"{key:}\r\n"_qs, u"key"_qs), u""_qs);
    // None of these lines counts: the first two have other names, and the third has text after its
    // closing brace.
    EXPECT_EQ(directiveValue(u"{k: G}\n{keys: A}\n{key: A} x"_qs, u"key"_qs), std::nullopt);
    // The value runs up to the last brace of the line, so the brace inside it is kept.
    EXPECT_EQ(directiveValue(u"  { tempo : 1}2} \r"_qs, u"tempo"_qs), u"1}2"_qs);
    // The name is matched literally, not as a pattern.
    EXPECT_EQ(directiveValue(u"{kxy: 1}"_qs, u"k.y"_qs), std::nullopt);
}

TEST(MetadataEdits, SetMetadataDirectiveInsertsIntoTheHeaderBlock)
{
    struct Case {
        QString text;
        QString expected;
    };
    // A line that already has the name is replaced where it stands, even {tempo} without a value.
    // The new line ends in a plain newline, while the title line above it keeps its carriage
    // return. Without such a line, the directive joins the end of the leading metadata, ahead of
    // {x2: y} or {eov}, or opens the chart if there is none.
    const Case cases[] = {
        {u"[G]la"_qs, u"{tempo:120}\n[G]la"_qs},
        {u"{title: X}"_qs, u"{title: X}\n{tempo:120}"_qs},
        {u""_qs, u"{tempo:120}\n"_qs},
        {u"{title: X}\n{tempo}\n"_qs, u"{title: X}\n{tempo:120}\n"_qs},
        {u"{title: X}\r\n{Tempo: 90}\r\nla"_qs, u"{title: X}\r\n{tempo:120}\nla"_qs},
        {u"{title: X}\n{x2: y}\n"_qs, u"{title: X}\n{tempo:120}\n{x2: y}\n"_qs},
        {u"{title: X}\n{eov}\n"_qs, u"{title: X}\n{tempo:120}\n{eov}\n"_qs},
        // Never into the notation of a delegate block.
        {u"{title: X}\n{start_of_abc}\nX:1\n{end_of_abc}\n"_qs, u"{title: X}\n{tempo:120}\n{start_of_abc}\nX:1\n{end_of_abc}\n"_qs},
    };
    for (const Case &c : cases)
        EXPECT_EQ(setMetadataDirective(c.text, u"tempo"_qs, u"120"_qs), c.expected) << c.text.toStdString();
}

TEST(MetadataEdits, ValuesFromOutsideCannotAddLines)
{
    const QString text = u"{title: X}\n{key: G}\n[G]la"_qs;
    // Line breaks at the ends of the value are trimmed and the one inside becomes a space, so the
    // braces that follow it stay part of the key's value instead of starting a directive line.
    const QString edited = setMetadataDirective(text, u"key"_qs, u"\r\nA\n{title: Evil}\u0085\n"_qs);
    EXPECT_EQ(edited, u"{title: X}\n{key:A {title: Evil}}\n[G]la"_qs);
    // Metadata lines get no line span, so the one span left is the lyric line.
    EXPECT_EQ(parseChordProWithOffsets(edited).lineSpans.size(), 1);
    EXPECT_EQ(applyTempoResult(u"la"_qs, 90, u"4/4"_qs, u"6/8\n{x}"_qs), u"{tempo:90}\n{time:6/8 {x}}\nla"_qs);
}

TEST(MetadataEdits, AuthoredContentAndDerivedKeyAndTempo)
{
    // Key and tempo lines are taken out together with their line ends. A line stays if its name
    // merely resembles one of them or if text follows the closing brace.
    EXPECT_EQ(chartAuthoredContent(u"{key: G}\n{Tempo:90}\nla"_qs), u"la"_qs);
    EXPECT_EQ(chartAuthoredContent(u"la"_qs), u"la"_qs);
    EXPECT_EQ(chartAuthoredContent(u"{keys: G}\n{time:3/4} x\n"_qs), u"{keys: G}\n{time:3/4} x\n"_qs);

    struct Case {
        QString text;
        std::optional<QString> songKey;
        std::optional<int> songTempo;
        std::optional<QString> key;
        std::optional<int> tempo;
    };
    // The two values after the text are the song's own, the last two the expected result. A usable
    // directive wins over the song's value, and 0x50 is read as hexadecimal, giving 80. Text, an
    // empty key or a number too large for an int falls back to the song. In the last case the
    // final tempo line decides: "-" is unusable, and the earlier 90 is not tried.
    const Case cases[] = {
        {u"{tempo: fast}"_qs, u"C"_qs, 100, u"C"_qs, 100},
        {u"{key: }\n{tempo: 96}"_qs, std::nullopt, std::nullopt, std::nullopt, 96},
        {u"{key: Bb}\n{tempo: 0x50}"_qs, u"C"_qs, 100, u"Bb"_qs, 80},
        {u"{tempo: 99999999999}"_qs, std::nullopt, 120, std::nullopt, 120},
        {u"{tempo: 90}\n{tempo: -}"_qs, std::nullopt, 70, std::nullopt, 70},
    };
    for (const Case &c : cases) {
        const SongKeyAndTempo derived = deriveSongKeyAndTempo(c.text, c.songKey, c.songTempo);
        EXPECT_EQ(derived.key, c.key) << c.text.toStdString();
        EXPECT_EQ(derived.tempo, c.tempo) << c.text.toStdString();
    }
    // Both time values are the same, so only the tempo line is written. When they differ, a time
    // line follows it.
    EXPECT_EQ(applyTempoResult(u"la"_qs, 90, u"4/4"_qs, u"4/4"_qs), u"{tempo:90}\nla"_qs);
}

TEST(SectionEdits, SectionIndexForLine)
{
    const ChordProParse parse = parseChordProWithOffsets(u"a\n{soc}\n{eoc}\n{sov}\nb\nc\n{eov}\n{title: t}\n"_qs);
    // Sections: implicit [a] (line 0), empty chorus (firstLine 1), verse [b, c] (lines 1-2).
    EXPECT_EQ(sectionIndexForLine(parse.sectionSpans, 0), 0);
    // The empty chorus also has 1 as its first line but holds no line, so the verse behind it is
    // the answer.
    EXPECT_EQ(sectionIndexForLine(parse.sectionSpans, 1), 2);
    EXPECT_EQ(sectionIndexForLine(parse.sectionSpans, 2), 2);
    // A line past the end counts towards the last section. With no sections at all the result is
    // still 0, which is then no valid index into the list.
    EXPECT_EQ(sectionIndexForLine(parse.sectionSpans, 9), 2);
    EXPECT_EQ(sectionIndexForLine({}, 3), 0);
}

TEST(SectionEdits, ADelegateBlockKeepsTheNotationItsEndLineNames)
{
    const QString text = u"{start_of_abc}\nX:1\nK:G\n{end_of_abc}\nla\n"_qs;
    const ChordProParse parse = parseChordProWithOffsets(text);
    const ChordProSectionSpan &span = parse.sectionSpans[0];
    // A delegate block parses as a tab section, hence the kind passed here. The start line must
    // still keep its own name and only gain the label.
    const QString labelled = setSectionLabel(text, span, SectionKind::tab, u"Reel"_qs);
    EXPECT_EQ(labelled, u"{start_of_abc: Reel}\nX:1\nK:G\n{end_of_abc}\nla\n"_qs);
    // Growing from two lines to three moves the end line below "la".
    const QString grown = resizeSection(text, *parse.song.sections()[0], span, parse.lineSpans, 3);
    EXPECT_EQ(grown, u"{start_of_abc}\nX:1\nK:G\nla\n{end_of_abc}\n"_qs);
    for (const QString &edited : {labelled, grown})
        EXPECT_EQ(parseChordPro(edited).sections()[0]->delegate(), u"abc"_qs) << edited.toStdString();
    // Made another kind, it is that kind's section.
    EXPECT_EQ(retagSection(text, span, SectionKind::verse, std::nullopt), u"{start_of_verse}\nX:1\nK:G\n{end_of_verse}\nla\n"_qs);
}

TEST(SectionEdits, IndicesOutsideTheChartAreArgumentErrors)
{
    const QString text = u"{sov}\na\nb\n{eov}\nc"_qs;
    const ChordProParse parse = parseChordProWithOffsets(text);
    const Section &verse = *parse.song.sections()[0];
    const ChordProSectionSpan &span = parse.sectionSpans[0];
    // The chart has three lines and the verse starts at the first, so 3 is the largest count that
    // fits. Without line spans even a small count is refused.
    EXPECT_THROW(resizeSection(text, verse, span, parse.lineSpans, 4), ArgumentError);
    EXPECT_THROW(resizeSection(text, verse, span, parse.lineSpans, -1), ArgumentError);
    EXPECT_THROW(resizeSection(text, verse, span, {}, 1), ArgumentError);
    // Taking in the last line rewrites the end line under its full name and adds the newline the
    // text lacked. Asking for the present size returns the text unchanged, with {eov} as it stood.
    EXPECT_EQ(resizeSection(text, verse, span, parse.lineSpans, 3), u"{sov}\na\nb\nc\n{end_of_verse}\n"_qs);
    EXPECT_EQ(resizeSection(text, verse, span, parse.lineSpans, 2), text);

    // With three lines, a range needs a first index from 0 to 2, a count of at least 1 and an end
    // within the chart. {2, 2} starts inside but would reach a fourth line.
    for (const auto &[first, count] : {std::pair{0, 0}, {-1, 1}, {2, 2}, {3, 1}, {1, -1}})
        EXPECT_THROW(wrapLinesInSection(text, parse.lineSpans, first, count, SectionKind::chorus, std::nullopt),
                     ArgumentError)
            << first << "," << count;
    EXPECT_EQ(wrapLinesInSection(text, parse.lineSpans, 2, 1, SectionKind::chorus, std::nullopt),
              u"{sov}\na\nb\n{eov}\n{start_of_chorus}\nc\n{end_of_chorus}\n"_qs);
}

TEST(SectionEdits, SpansFromAnotherTextAreArgumentErrors)
{
    // The comment starts at offset 6 here, while the shorter text has just 3 code units, so a span
    // of this parse points beyond it.
    const ChordProParse parse = parseChordProWithOffsets(u"la\nla\n{c: long comment}\n"_qs);
    const QString shorter = u"la\n"_qs;
    EXPECT_THROW(deleteCommentLine(shorter, parse.lineSpans[2]), ArgumentError);
    EXPECT_THROW(replaceCommentLine(shorter, parse.lineSpans[2], CommentLine(u"x"_qs, CommentStyle::plain)),
                 ArgumentError);
    EXPECT_THROW(insertComment(shorter, 4, CommentLine(u"x"_qs, CommentStyle::plain)), ArgumentError);
    EXPECT_THROW(removeSection(shorter, ChordProSectionSpan{parse.lineSpans[2], std::nullopt, 0, 0}), ArgumentError);
    // Offset 3 is the very end of the text and still a valid place to insert; offset 4 above is
    // the first one refused.
    EXPECT_EQ(insertComment(shorter, 3, CommentLine(u"x"_qs, CommentStyle::plain)), u"la\n{comment: x}\n"_qs);
}
