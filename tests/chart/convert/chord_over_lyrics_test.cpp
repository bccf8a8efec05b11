#include "chart/convert/chord_over_lyrics_converter.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(ChordOverLyrics, MergesChordsAtTheirColumns)
{
    struct Case {
        const char *chords;
        const char *lyric;
        const char *merged;
    };
    const Case cases[] = {
        {"G        C", "Hello there world", "[G]Hello the[C]re world"},
        {"    D", "  Oh yeah", "  Oh[D] yeah"},
        {"Am   F   C   G", "Yes", "[Am]Yes[F][C][G]"},
        {"[G] [D]", "Hello world", "[G]Hell[D]o world"},
        {"", "Untouched", "Untouched"},
        {"  C", "", "[C]"},
        // Tabs reach the next stop of every 8 columns, in both lines; the lyric keeps its tabs.
        {"\tCm", "A tab\tbefore the chord", "A tab\t[Cm]before the chord"},
        {"\tCm", "        Eight spaces", "        [Cm]Eight spaces"},
        {"        Cm", "Tab\there", "Tab\t[Cm]here"},
        {"  \tCm\tG", "\tHello\tworld", "\t[Cm]Hello\t[G]world"},
        {"      D", "Ab\tcd", "Ab\t[D]cd"},
        // A chord over a bracketed group of the lyric goes after the group, never into it; one
        // over its "[" goes before it.
        {"G    D", "la [|] la la", "[G]la [|][D] la la"},
        {"Am      G", "[*fade out]", "[Am][*fade out][G]"},
        {"   D   G", "la [|] la", "la [D][|] [G]la"},
        {"  C D", "[x][y] z", "[x][C][y][D] z"},
        {"  C", "a [b", "a [C][b"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(mergeChordLineIntoLyric(QString::fromUtf8(c.chords), QString::fromUtf8(c.lyric)),
                  QString::fromUtf8(c.merged))
            << c.chords;
    EXPECT_EQ(bracketize(u"Am"), QStringLiteral("[Am]"));
    EXPECT_EQ(bracketize(u"[Am]"), QStringLiteral("[Am]"));
}

TEST(ChordOverLyrics, LineEndingsAndTheFinalNewline)
{
    const QString expected = QStringLiteral("[G]Hello\n\nWorld\n");
    EXPECT_EQ(convertChordOverLyricsToChordPro(QStringLiteral("G\nHello\n\nWorld")), expected);
    EXPECT_EQ(convertChordOverLyricsToChordPro(QStringLiteral("G\nHello\n\nWorld\n")), expected);
    EXPECT_EQ(convertChordOverLyricsToChordPro(QStringLiteral("G\r\nHello\r\n\r\nWorld\r\n")), expected);
    EXPECT_EQ(convertChordOverLyricsToChordPro(QStringLiteral("G\rHello\r\rWorld")), expected);
    EXPECT_EQ(convertChordOverLyricsToChordPro(QString()), QString());
    EXPECT_EQ(convertChordOverLyricsToChordPro(QStringLiteral("\n")), QStringLiteral("\n"));
}

TEST(ChordOverLyrics, ALabelTakesTheLinesAfterTheBlankLinesThatFollowIt)
{
    const std::pair<QString, QString> cases[] = {
        {u"[Chorus]\n   \nC\nGoodbye"_qs, u"{start_of_chorus: Chorus}\n[C]Goodbye\n{end_of_chorus}\n"_qs},
        {u"[Chorus]\n\n\t\nla\n\nlo"_qs, u"{start_of_chorus: Chorus}\nla\n{end_of_chorus}\n\nlo\n"_qs},
        {u"[Verse]\n\n{c: Softly}\nla"_qs, u"{start_of_verse: Verse}\n{c: Softly}\nla\n{end_of_verse}\n"_qs},
        // Before another label or at the end, the blank lines stay and the section is empty.
        {u"[Intro]\n \n[Verse]\nla"_qs, u"{start_of_verse: Intro}\n{end_of_verse}\n\n{start_of_verse: Verse}\nla\n{end_of_verse}\n"_qs},
        {u"[Outro]\n  \n"_qs, u"{start_of_verse: Outro}\n{end_of_verse}\n\n"_qs},
    };
    for (const auto &[text, converted] : cases)
        EXPECT_EQ(convertChordOverLyricsToChordPro(text), converted) << text.toStdString();
}

TEST(ChordOverLyrics, ChordLinesBeforeLabelsAndDirectivesStayChordOnly)
{
    EXPECT_EQ(convertChordOverLyricsToChordPro(QStringLiteral("G C\n[Verse]\nD\n{c: Loud}\nE")),
              QStringLiteral("[G] [C]\n{start_of_verse: Verse}\n[D]\n{c: Loud}\n[E]\n{end_of_verse}\n"));
}

TEST(ChordOverLyrics, GridEnvironmentsAreCopiedLikeTabs)
{
    EXPECT_EQ(convertChordOverLyricsToChordPro(QStringLiteral("{sog}\nG C\nHello\n{eog}\nG C\nHello")),
              QStringLiteral("{sog}\nG C\nHello\n{eog}\n[G]He[C]llo\n"));
}

TEST(ChordOverLyrics, AChordLineIsMergedOnlyIntoALyricWithoutChords)
{
    EXPECT_EQ(convertChordOverLyricsToChordPro(QStringLiteral("[Am] [C] [G] [F]\n[Am]These lines have chords\n")),
              QStringLiteral("[Am] [C] [G] [F]\n[Am]These lines have chords\n"));
    EXPECT_EQ(convertChordOverLyricsToChordPro(QStringLiteral("Am   C\nHello [G]world\n")),
              QStringLiteral("[Am] [C]\nHello [G]world\n"));
    // A lyric that only looks like it has brackets still takes the chords.
    EXPECT_EQ(convertChordOverLyricsToChordPro(QStringLiteral("G\nSong [Live]\n")), QStringLiteral("[G]Song [Live]\n"));
}

TEST(ChordOverLyrics, StavesWithoutBarsAreNeverChords)
{
    const QString staves = QStringLiteral("E-----1-----3---\nB-----1-----3---\nG-----0-----0---\nD-----2-----0---\n");
    EXPECT_EQ(convertChordOverLyricsToChordPro(staves),
              QStringLiteral("{start_of_tab}\n") + staves + QStringLiteral("{end_of_tab}\n"));
    // Two staff lines are no tab block; they stay plain lines.
    EXPECT_EQ(convertChordOverLyricsToChordPro(QStringLiteral("E-----1-----3---\nB-----1-----3---\n")),
              QStringLiteral("E-----1-----3---\nB-----1-----3---\n"));
}

TEST(ChordOverLyrics, AttributeTabStartsProtectTheirBody)
{
    const QString text = QStringLiteral("{start_of_tab label=\"Intro riff\"}\nG   C\nHello\n{end_of_tab}\n");
    EXPECT_EQ(convertChordOverLyricsToChordPro(text), text);
}

TEST(ChordOverLyrics, DelegateBlocksAreCopiedAsWritten)
{
    // Nothing inside is a chord line, a label or a directive until the block's own end line.
    const QString block = u"{start_of_abc}\nX:1\n  G    D\n  la la\n[Verse]\n\n {end_of_tab}\n{end_of_abc}\n"_qs;
    EXPECT_EQ(convertChordOverLyricsToChordPro(block + u"G\nHello"_qs), block + u"[G]Hello\n"_qs);
    EXPECT_EQ(convertChordOverLyricsToChordPro(u"{start_of_ly label=\"Riff\"}\n  { c }\n"_qs),
              u"{start_of_ly label=\"Riff\"}\n  { c }\n"_qs);
    // Inside a tab a start of a delegate block is a tab line like any other.
    EXPECT_EQ(convertChordOverLyricsToChordPro(u"{sot}\n{start_of_abc}\n{eot}\nG\nHello"_qs),
              u"{sot}\n{start_of_abc}\n{eot}\n[G]Hello\n"_qs);
}

TEST(ChordOverLyrics, CarriageReturnRunsEndOneLine)
{
    EXPECT_EQ(convertChordOverLyricsToChordPro(QStringLiteral("G\r\r\nHello\r\r\n\r\r\nWorld\r\r\n")),
              QStringLiteral("[G]Hello\n\nWorld\n"));
}
