/*
 * Covers the path from chart text to model and back: line spans, directive names, bracket labels,
 * sections, delegate blocks, metadata, transposition and writing. Most tests parse a short text,
 * look at the resulting items and then write the song again. Two rules recur: written text must
 * read back to the same written text, and a transposed song is a new one that leaves its source
 * alone. Small functions for names, labels and chord shapes are also tested directly, because the
 * parser's reading of a line depends on such distinctions.
 */
#include "chart/chordpro/bracket_label.h"
#include "chart/chordpro/chord_pro_parser.h"
#include "chart/chordpro/directive_names.h"
#include "chart/chordpro/empty_line.h"
#include "chart/chordpro/lyric_line.h"
#include "chart/chordpro/meta_directive.h"
#include "chart/chords/likely_chord.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

struct SpanCase {
    const char *text;
    // Start offset, length without the newline, and whether a newline follows.
    std::vector<std::tuple<qsizetype, qsizetype, bool>> lineSpans;
};

} // namespace

TEST(ChordProParser, LineSpansCountCodeUnitsAndCarriageReturns)
{
    const SpanCase cases[] = {
        {"", {}},
        {"\n", {{0, 0, true}}},
        {"a", {{0, 1, false}}},
        {"a\n", {{0, 1, true}}},
        {"a\r\nb", {{0, 2, true}, {3, 1, false}}},
        {"\n\n", {{0, 0, true}, {1, 0, true}}},
        {"# x\n{t: y}\n  # z\n😀 [G]la\nb", {{17, 8, true}, {26, 1, false}}},
    };
    for (const SpanCase &c : cases) {
        const ChordProParse parse = parseChordProWithOffsets(QString::fromUtf8(c.text));
        std::vector<std::tuple<qsizetype, qsizetype, bool>> spans;
        for (const ChordProLineSpan &span : parse.lineSpans)
            spans.emplace_back(span.start, span.length, span.hasNewline);
        EXPECT_EQ(spans, c.lineSpans) << c.text;
    }
}

TEST(ChordProParser, EmptyTextHasNothingAndBlankLinesShareOneInstance)
{
    const ChordProParse empty = parseChordProWithOffsets(u"");
    EXPECT_TRUE(empty.song.items().isEmpty());
    EXPECT_TRUE(empty.sectionSpans.isEmpty());
    EXPECT_FALSE(empty.song.hasChords());
    EXPECT_EQ(empty.song.toChordPro(), QString());

    const ChordProSong blanks = parseChordPro(u"\n  \t\n{sov}\n\n{eov}");
    const auto sections = blanks.sections();
    ASSERT_EQ(sections.size(), 2);
    // Addresses are compared here. A line of spaces and tabs counts as blank too, and blank lines
    // inside and outside a marked section all use the one shared object.
    EXPECT_EQ(sections[0]->lines()[0], EmptyLine::instance().get());
    EXPECT_EQ(sections[0]->lines()[1], EmptyLine::instance().get());
    EXPECT_EQ(sections[1]->lines()[0], EmptyLine::instance().get());
}

TEST(ChordProParser, TransposeBuildsNewValuesAndSharesWhatDoesNotMove)
{
    // The items are the title, the key and one implicit section holding the comment and both lyric
    // lines.
    const ChordProSong song = parseChordPro(u"{title: T}\n{key: G}\n{c: x}\n[G]la\nno chords\n");
    const ChordProSong moved = song.transpose(2);
    // Items compare by address, so an equal pair is one shared object. The title doesn't move and
    // is shared, while the key directive has to be a new object.
    EXPECT_EQ(moved.items()[0], song.items()[0]);
    EXPECT_NE(moved.items()[1], song.items()[1]);
    const auto &before = song.sections()[0]->lines();
    const auto &after = moved.sections()[0]->lines();
    EXPECT_EQ(after[0], before[0]);
    EXPECT_NE(after[1], before[1]);
    // The line without chords is compared by value, so the test doesn't require it to be the same
    // object.
    EXPECT_EQ(dynamic_cast<const LyricLine &>(*after[2]), dynamic_cast<const LyricLine &>(*before[2]));
    EXPECT_TRUE(moved.hasChords());
    // Moving G up two semitones gives A in the new song, and the source must still say G.
    EXPECT_EQ(moved.metadata().value(u"key"_qs), u"A"_qs);
    EXPECT_EQ(song.metadata().value(u"key"_qs), u"G"_qs);
}

TEST(ChordProParser, ChordsOnlyCountInsideSections)
{
    // A key value, a bracket in a comment and one in a tab are no chords of the song. An open
    // chorus without an end line still counts as a section.
    EXPECT_FALSE(parseChordPro(u"{key: G}\n{c: [G]}\n{sot}\n[G]\n{eot}").hasChords());
    EXPECT_TRUE(parseChordPro(u"{soc}\n[G]").hasChords());
}

TEST(DirectiveNames, ResolveAliasesAndRejectMalformedNames)
{
    // The name is trimmed, lowercased and then resolved as an alias. An unknown name comes back in
    // lower case instead of being refused.
    EXPECT_EQ(canonicalDirectiveName(u" SOC "), u"start_of_chorus"_qs);
    EXPECT_EQ(canonicalDirectiveName(u"Foo"), u"foo"_qs);
    EXPECT_EQ(canonicalDirectiveName(u"NPP"), u"new_physical_page"_qs);
    // The raw name ends at the first colon and keeps its case. Without a colon, everything between
    // the braces is the name, spaces included.
    EXPECT_EQ(directiveRawName(u"{ Title : A: B}"), u"Title"_qs);
    EXPECT_EQ(directiveRawName(u"{title My Song}"), u"title My Song"_qs);
    // Refused are an empty name, a second "{" inside the name, a missing closing brace, and text
    // before or after the braces.
    for (const char16_t *line : {u"{}", u"{: x}", u"{title: X} more", u"{a{b}", u"{ }", u"x{t}", u"{"})
        EXPECT_EQ(directiveRawName(line), std::nullopt) << QString::fromUtf16(line).toStdString();

    const std::optional<DirectiveLine> directive = parseDirectiveLine(u"  {Title: A: B}  ");
    ASSERT_TRUE(directive);
    EXPECT_EQ(directive->name, u"title"_qs);
    // Only the first colon separates name and value, so later ones belong to the value.
    EXPECT_EQ(directive->value, u"A: B"_qs);
    // No colon means no value, while a bare colon means an empty one. The writer and the metadata
    // rely on that difference.
    EXPECT_EQ(parseDirectiveLine(u"{ci}")->value, std::nullopt);
    EXPECT_EQ(parseDirectiveLine(u"{ci:}")->value, u""_qs);
}

TEST(BracketLabels, LabelsAreWordsButNeverChords)
{
    struct Case {
        const char16_t *line;
        std::optional<QString> label;
    };
    // A label stands alone on its line, starts with a letter of any script directly after the
    // bracket and isn't shaped like a chord. Trailing spaces are dropped, as in "Verse 2 ".
    // No-chord marks, a bar inside the brackets and a second bracket on the line all rule a label
    // out.
    const Case cases[] = {
        {u"[Chorus]", u"Chorus"_qs},   {u"[Intro]", u"Intro"_qs},  {u"[Coda]", u"Coda"_qs},
        {u"[Bridge]", u"Bridge"_qs},   {u"[Verse 2 ]", u"Verse 2"_qs}, {u"[Am]", std::nullopt},
        {u"[E]", std::nullopt},        {u"[Dsus4]", std::nullopt}, {u"[N.C.]", std::nullopt},
        {u"[nc]", std::nullopt},       {u"[ Chorus]", std::nullopt}, {u"[A/B]", std::nullopt},
        {u"[x|y]", std::nullopt},      {u"[]", std::nullopt},      {u"[Intro] [G]", std::nullopt},
        {u"[1st]", std::nullopt},      {u"[Cmin7]", std::nullopt}, {u"[Fadd9]", std::nullopt},
        {u"[Куплет 1]", u"Куплет 1"_qs}, {u"[Припев]", u"Припев"_qs}, {u"[Écho]", u"Écho"_qs},
        {u"[-Intro]", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(standaloneNonChordBracketLabel(c.line), c.label) << QString::fromUtf16(c.line).toStdString();
    // Eighty characters are the longest label accepted; the 81 tried next are refused.
    const QString longest = u'[' + QString(80, u'a') + u']';
    EXPECT_EQ(standaloneNonChordBracketLabel(longest), QString(80, u'a'));
    EXPECT_EQ(standaloneNonChordBracketLabel(u'[' + QString(81, u'a') + u']'), std::nullopt);
}

TEST(BracketLabels, ChordShapeAcceptsOnlyQualityParts)
{
    // A root letter alone doesn't make a chord: the rest must consist of known quality parts,
    // extensions and an optional bass.
    for (const char16_t *chord : {u"Ab", u"Am7", u"Cmaj7", u"C(add9)", u"Bdim", u"F#m7b5", u"Gmin", u"D°", u"Eø7",
                                  u"Caug", u"A7sus4", u"C-7", u"EM7", u"Bb/D"})
        EXPECT_TRUE(isLikelyChord(chord)) << QString::fromUtf16(chord).toStdString();
    // These words begin with a root letter or mark a silence, but what follows is no quality.
    // "Gmi" fails too, although "Gmin" is accepted.
    for (const char16_t *word : {u"Bridge", u"Coda", u"Amazing", u"Ending", u"N.C.", u"x", u"Gmi"})
        EXPECT_FALSE(isLikelyChord(word)) << QString::fromUtf16(word).toStdString();
}

TEST(ChordProSong, MetadataKeepsTheFirstValuePerName)
{
    // The first entry of a name wins, even when empty, so {title:} hides "B". {meta: Capo 3}
    // counts as capo and comes before 5. {key} has no value, and the last two meta lines hold a
    // single word, so none of them adds an entry.
    const QMap<QString, QString> metadata =
        parseChordPro(u"{title:}\n{title: B}\n{key}\n{meta: Capo 3}\n{capo: 5}\n{meta:  x  }\n{meta: solo}").metadata();
    EXPECT_EQ(metadata.value(u"title"_qs, u"missing"_qs), u""_qs);
    EXPECT_FALSE(metadata.contains(u"key"_qs));
    EXPECT_EQ(metadata.value(u"capo"_qs), u"3"_qs);
    // Only title and capo remain.
    EXPECT_EQ(metadata.size(), 2);
    EXPECT_EQ(parseChordPro(u"{meta: Title X}").metadata().value(u"title"_qs), u"X"_qs);
}

TEST(ChordProWriter, DirectivesTheSystemDoesNotReadComeBackAsTheyStood)
{
    struct Case {
        const char16_t *line;
        const char16_t *name;
    };
    // Without a colon the whole content, in lower case, is the name, which matches no known
    // directive. In the image line the first colon is the one in the address, so the name ends at
    // "https".
    const Case cases[] = {
        {u"{define Bes base-fret 1 frets x 1 3 3 3 1}", u"define bes base-fret 1 frets x 1 3 3 3 1"},
        {u"{chord B}", u"chord b"},
        {u"{image src=\"https://example.com/cover.png\" width=200}", u"image src=\"https"},
        {u"{x_custom label=\"Full Band\"}", u"x_custom label=\"full band\""},
        {u"  {X_Custom:  Full Band }", u"x_custom"},
        {u"{title My Song}", u"title my song"},
        {u"{c Watch the stop}", u"c watch the stop"},
    };
    for (const Case &c : cases) {
        const QString line = QString::fromUtf16(c.line);
        // The line is given a carriage return to show that it isn't part of what is kept: the
        // writer ends the line with a plain newline.
        const ChordProSong song = parseChordPro(line + QStringLiteral("\r\n"));
        ASSERT_EQ(song.items().size(), 1) << line.toStdString();
        const auto &directive = dynamic_cast<const MetaDirective &>(*song.items()[0]);
        EXPECT_EQ(directive.name(), QString::fromUtf16(c.name));
        // The line comes back character for character, leading spaces and letter case included,
        // although the name used for look-ups is in lower case.
        EXPECT_EQ(song.toChordPro(), line + u'\n');
        // Transposing must not touch such a line either, even where it names a chord, as {chord B}
        // does.
        EXPECT_EQ(song.transpose(3).toChordPro(), line + u'\n');
    }
    // Look-ups still go by the canonical name.
    EXPECT_EQ(parseChordPro(u"{X_Custom: Full Band}").metadata().value(u"x_custom"_qs), u"Full Band"_qs);
}

TEST(ChordProWriter, DirectivesTheSystemReadsKeepTheirCanonicalWriting)
{
    // Aliases are spelled out, names are lowercased and one space follows the colon. The value
    // itself isn't changed.
    EXPECT_EQ(parseChordPro(u"{T:Song}\n{KEY:G}\n{np}\n{Meta: artist X}\n{x_youtube:https://example.com/v}\n")
                  .toChordPro(),
              u"{title: Song}\n{key: G}\n{new_page}\n{meta: artist X}\n{x_youtube: https://example.com/v}\n"_qs);
}

TEST(ChordProParser, SectionStartsWithAttributesOpenTheirSection)
{
    struct Case {
        const char16_t *start;
        SectionKind kind;
        std::optional<QString> label;
        bool keptAsWritten;
    };
    // A quoted label attribute gives the section its label, with or without a colon after the
    // name, and such a start line is kept as written. "xlabel" is another attribute and gives
    // none. An unclosed quote, or plain text ahead of the attribute, makes the whole value the
    // label, and the line is then written in its canonical form.
    const Case cases[] = {
        {u"{start_of_verse label=\"Verse 1\"}", SectionKind::verse, u"Verse 1"_qs, true},
        {u"{start_of_chorus: label=\"Refrain\"}", SectionKind::chorus, u"Refrain"_qs, true},
        {u"{start_of_grid 4x3}", SectionKind::grid, std::nullopt, true},
        {u"{start_of_tab label=\"Intro riff\"}", SectionKind::tab, u"Intro riff"_qs, true},
        {u"{sov shape=\"x\" label=\"Verse: 2\"}", SectionKind::verse, u"Verse: 2"_qs, true},
        {u"{start_of_bridge xlabel=\"No\"}", SectionKind::bridge, std::nullopt, true},
        {u"{start_of_chorus: label=\"Unclosed}", SectionKind::chorus, u"label=\"Unclosed"_qs, false},
        {u"{start_of_verse: Verse 1}", SectionKind::verse, u"Verse 1"_qs, false},
        {u"{start_of_verse : Verse 1 label=\"x\"}", SectionKind::verse, u"Verse 1 label=\"x\""_qs, false},
        {u"{SOV}", SectionKind::verse, std::nullopt, false},
    };
    for (const Case &c : cases) {
        const QString start = QString::fromUtf16(c.start);
        // The end line already uses the canonical spelling, so for kept start lines the whole
        // written text can be compared with the source.
        const QString text = start + QStringLiteral("\n[G]Hello [C]world\n{end_of_") + sectionKindWord(c.kind) + QStringLiteral("}\n");
        const ChordProParse parse = parseChordProWithOffsets(text);
        ASSERT_EQ(parse.song.items().size(), 1) << start.toStdString();
        const auto &section = dynamic_cast<const Section &>(*parse.song.items()[0]);
        EXPECT_EQ(section.kind(), c.kind) << start.toStdString();
        EXPECT_EQ(section.label(), c.label) << start.toStdString();
        ASSERT_EQ(section.lines().size(), 1);
        // The same body is read as chords and lyrics everywhere but in a tab, where the line stays
        // raw text.
        EXPECT_EQ(section.lines()[0]->toString().startsWith(u"TabLine"), c.kind == SectionKind::tab);
        ASSERT_EQ(parse.sectionSpans.size(), 1);
        // Both marker lines must have been recognised; a start line misread as an ordinary
        // directive would leave the section without its start span.
        EXPECT_TRUE(parse.sectionSpans[0].start && parse.sectionSpans[0].end);
        const QString written = parse.song.toChordPro();
        if (c.keptAsWritten)
            EXPECT_EQ(written, text);
        else
            EXPECT_TRUE(written.startsWith(Section::startDirectiveLine(c.kind, c.label) + u'\n')) << written.toStdString();
        // A rewritten start line must open the same section when it is read again.
        EXPECT_EQ(parseChordPro(written).toChordPro(), written);
    }
}

TEST(ChordProParser, DelegateBlocksKeepTheirNotationAsWritten)
{
    struct Case {
        const char16_t *start;
        const char16_t *end;
        std::optional<QString> label;
        // The block's name in lower case, whatever the spelling of its start line.
        QStringView delegate;
    };
    const Case cases[] = {
        {u"{start_of_abc}", u"{end_of_abc}", std::nullopt, u"abc"},
        {u"  {Start_Of_ABC: Reel}", u"{END_OF_abc}", u"Reel"_qs, u"abc"},
        {u"{start_of_abc: label=\"Reel\" width=300}", u"  {end_of_abc}  ", u"Reel"_qs, u"abc"},
        {u"{start_of_ly label=\"Riff\"}", u"{end_of_ly}", u"Riff"_qs, u"ly"},
        {u"{start_of_svg}", u"{end_of_svg}", std::nullopt, u"svg"},
        {u"{start_of_textblock}", u"{end_of_textblock}", std::nullopt, u"textblock"},
    };
    // Chords, labels, directives, "#" lines and the ends of other blocks are the notation's own text.
    const QString body = u"[Bg]d|[D2G2] dc|\n[K:D]\n{ c }\n# x\n{end_of_tab}\n{end_of_ly_x}\n"_qs;
    for (const Case &c : cases) {
        const QString start = QString::fromUtf16(c.start);
        // The lyric line behind the block shows where the notation ends: only there are brackets
        // read as chords again.
        const QString text = start + u'\n' + body + QString::fromUtf16(c.end) + QStringLiteral("\n[G]after\n");
        const ChordProParse parse = parseChordProWithOffsets(text);
        ASSERT_EQ(parse.song.items().size(), 2) << start.toStdString();
        const auto &block = dynamic_cast<const Section &>(*parse.song.items()[0]);
        EXPECT_EQ(block.kind(), SectionKind::tab);
        EXPECT_EQ(block.label(), c.label) << start.toStdString();
        EXPECT_EQ(block.delegate(), c.delegate) << start.toStdString();
        // All six lines belong to the block. {end_of_tab} and {end_of_ly_x} don't close it,
        // because only the end line with the block's own name does.
        ASSERT_EQ(block.lines().size(), 6) << start.toStdString();
        EXPECT_EQ(block.lines()[0]->toString(), u"TabLine([Bg]d|[D2G2] dc|)"_qs);
        EXPECT_TRUE(parse.sectionSpans[0].end.has_value());
        EXPECT_TRUE(parse.song.hasChords()) << "the line after the block";
        // The start line is expected as written, but the end line in its canonical form, so
        // "{END_OF_abc}" comes back in lower case and without surrounding spaces.
        const QString written = start + u'\n' + body + u"{end_of_"_qs + c.delegate.toString() + QStringLiteral("}\n[G]after\n");
        EXPECT_EQ(parse.song.toChordPro(), written);
        // Only the lyric after the block moves, from G to A. A bracket such as "[D2G2]" is
        // notation and has to stay.
        EXPECT_EQ(parse.song.transpose(2).toChordPro(), QString(written).replace(u"[G]after"_qs, u"[A]after"_qs));
    }
    // Left open, a block gets its own end line; a block of another name is no delegate, its chords move.
    EXPECT_EQ(parseChordPro(u"{start_of_abc}\n[Bg]"_qs).toChordPro(), u"{start_of_abc}\n[Bg]\n{end_of_abc}\n"_qs);
    EXPECT_EQ(parseChordPro(u"{start_of_solo}\n[G]la\n{end_of_solo}"_qs).transpose(2).toChordPro(),
              u"{start_of_solo}\n[A]la\n{end_of_solo}\n"_qs);
}

TEST(ChordProWriter, WritingIsStableWhateverTheCarriageReturns)
{
    // Several carriage returns before a newline, or at the very end of the text, must not survive
    // in a way that changes the second reading.
    for (const char16_t *text : {u"a\r\r\nb", u"a\r\r\r\n{sot}\r\r\nx\r\r\n{eot}\r\r\n", u"[G]a\r\r", u"\r\r\n\r",
                                 u"{title: T}\r\r\n{c: x\r}\r\r\n"}) {
        const QString once = parseChordPro(text).toChordPro();
        EXPECT_FALSE(once.contains(u"\r\n")) << QString::fromUtf16(text).toStdString();
        EXPECT_EQ(parseChordPro(once).toChordPro(), once) << QString::fromUtf16(text).toStdString();
    }
    // A chord that is no chord shape, alone on its line, would read back as a "[Bridge]" label.
    for (const char16_t *text : {u"[ Bridge]", u"  [ Coda ]  ", u"[ A\u266Dridge]"}) {
        const ChordProSong song = parseChordPro(text);
        // The transposed song is checked as well, since moving the chord must not lose the space
        // that keeps it from becoming a label.
        for (const ChordProSong &written : {song, song.transpose(2)}) {
            const QString once = written.toChordPro();
            EXPECT_TRUE(once.contains(u"[ ")) << once.toStdString();
            EXPECT_EQ(parseChordPro(once).toChordPro(), once) << QString::fromUtf16(text).toStdString();
        }
    }
    // A real chord can't be taken for a label, so its spaces may go.
    EXPECT_EQ(parseChordPro(u"[ Am ]").toChordPro(), u"[Am]\n"_qs);

    const ChordProParse parse = parseChordProWithOffsets(u"a\r\r\nb");
    ASSERT_EQ(parse.lineSpans.size(), 2);
    // Both carriage returns count towards the span, so the next line starts at 4, even though the
    // writer drops them.
    EXPECT_EQ(parse.lineSpans[0].length, 3);
    EXPECT_EQ(parse.lineSpans[1].start, 4);
    EXPECT_EQ(parse.song.toChordPro(), u"a\nb\n"_qs);
}

// Brackets are found 64 code units at a time, reading on into the next line where the text goes
// on; a chord token is split from its text wherever it falls against those windows, in a line
// that ends the text (read unit by unit) as in one followed by more text (read past its end).
TEST(ChordProParser, ChordTokensAreFoundWhereverTheyFallInALongLine)
{
    // The lengths lie close to multiples of 64, so the opening bracket, the chord name or the
    // closing bracket falls on either side of a window's edge. With 63, "[" is the last unit of
    // the first window and "G]" starts the next.
    for (const qsizetype lead : {0, 1, 59, 60, 61, 62, 63, 64, 65, 124, 126, 127, 128, 129, 191, 192}) {
        // Ends in an unclosed bracket, with zero to six further letters so that the distance to
        // the end of the line varies too.
        const QString tail = u"b[ y"_qs + QString(lead % 7, u'z');
        const QString line = QString(lead, u'x') + u"[G]a[Am7]"_qs + tail;
        // The line ends the text, is followed by a newline alone, or is followed by a long line
        // with a "]" of its own.
        for (const QString &text : {line, line + u'\n', line + u"\n[C]"_qs + QString(80, u'w') + u'\n'}) {
            const ChordProSong song = parseChordPro(text);
            ASSERT_FALSE(song.sections().isEmpty()) << lead;
            const auto &lyric = dynamic_cast<const LyricLine &>(*song.sections()[0]->lines()[0]);
            const auto segments = lyric.segments();
            // Text ahead of the first chord forms a segment of its own, so the two chord segments
            // start at index 1 unless lead is 0.
            const qsizetype first = lead > 0 ? 1 : 0;
            ASSERT_EQ(segments.size(), size_t(first + 2)) << lead;
            if (lead > 0) {
                EXPECT_EQ(segments[0].text(), QString(lead, u'x'));
            }
            EXPECT_EQ(segments[first].chord()->text(), u"G"_qs) << lead;
            EXPECT_EQ(segments[first].text(), u"a") << lead;
            EXPECT_EQ(segments[first + 1].chord()->text(), u"Am7"_qs) << lead;
            // A "[" with no "]" after it in the line stays text, even where the next line has one.
            EXPECT_EQ(segments[first + 1].text(), tail) << lead;
            // Nothing may be lost or added in writing, apart from the newline that ends the last
            // line.
            EXPECT_EQ(song.toChordPro(), text.endsWith(u'\n') ? text : text + u'\n') << lead;
        }
    }
}
