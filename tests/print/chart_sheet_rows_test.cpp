/*
 * Turns ChordPro text into sheet rows and compares them as short strings. rows() sends the chart
 * through the parser and buildChartSheetRows with fixed song fields, and describe() flattens the
 * resulting variants, so a mismatch shows row kinds, order and chord columns together. Spaces in
 * the expected chord lines matter, since they are the chord positions.
 */
#include "print/chart_sheet_rows.h"

#include "chart/chordpro/chord_pro_parser.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// Each item as one text line: "L:VERSE", "C:G    C|la la", "P:|la", "c:text", "b:text", "T:e|--", "B".
QStringList describe(const ChartSheetItems &items)
{
    QStringList out;
    for (const ChartSheetItem &item : items) {
        // The final else takes whatever alternative is left, so a new item type needs its own
        // branch here or it would read as a blank.
        if (const auto *pair = std::get_if<ChartSheetPair>(&item))
            out << (pair->chords ? QStringLiteral("C:") + *pair->chords : QStringLiteral("P:")) + u'|' + pair->lyrics;
        else if (const auto *label = std::get_if<ChartSheetLabel>(&item))
            out << QStringLiteral("L:") + label->text;
        else if (const auto *comment = std::get_if<ChartSheetComment>(&item))
            out << QStringLiteral("%1:%2").arg(comment->style == CommentStyle::box      ? QStringLiteral("b")
                                               : comment->style == CommentStyle::italic ? QStringLiteral("i")
                                                                                        : QStringLiteral("c"),
                                               comment->text);
        else if (const auto *tab = std::get_if<ChartSheetTab>(&item))
            out << QStringLiteral("T:") + tab->text;
        else
            out << QStringLiteral("B");
    }
    return out;
}

QStringList rows(const char *chart, int chordShift = 0, bool showChords = true, bool showComments = true)
{
    // The song's own values, which stand in where a chart has no directive for the field; the
    // metadata test's expected strings depend on them.
    const ChartSheetSongFields fields{QStringLiteral("Blue"), QStringLiteral("The Cables"), QStringLiteral("E"), 96};
    return describe(buildChartSheetRows(parseChordPro(QString::fromUtf8(chart)), fields, chordShift, showChords, showComments));
}

} // namespace

TEST(ChartSheetRows, LaysSectionsOutAsLabelsPairsCommentsTabsAndBlanks)
{
    // The blanks after the title and at the end vanish, while the one before "plain words" stays
    // as "B". "{sob:}" has an empty label and falls back to BRIDGE. C lands on column 6, the
    // length of "Hello ".
    const char *chart = "{title: Blue}\n"
                        "\n"
                        "{start_of_verse}\n"
                        "[G]Hello [C]world\n"
                        "{comment: Softly}\n"
                        "\n"
                        "plain words\n"
                        "{end_of_verse}\n"
                        "{soc: Last chorus}\n"
                        "{ci: half time}\n"
                        "{cb: Drums only}\n"
                        "{eoc}\n"
                        "{sot}\n"
                        "e|--0--  --|\n"
                        "{eot}\n"
                        "{sob:}\n"
                        "la\n"
                        "{eob}\n"
                        "\n";
    EXPECT_EQ(rows(chart), QStringList({"L:VERSE", "C:G     C|Hello world", "c:Softly", "B", "P:|plain words",
                                        "L:LAST CHORUS", "i:half time", "b:Drums only", "L:TAB", "T:e|--0--  --|",
                                        "L:BRIDGE", "P:|la"}));
    // Hidden comments leave nothing; hidden chords leave the lyric line alone.
    EXPECT_EQ(rows("{sov}\n[G]Hello [C]world\n{c: Softly}\n{eov}\n", 0, false, false),
              QStringList({"L:VERSE", "P:|Hello world"}));
    // Lines outside sections get no label; blanks at either end are dropped.
    EXPECT_EQ(rows("\n\nla\n\nlo\n\n"), QStringList({"P:|la", "B", "P:|lo"}));
    EXPECT_EQ(rows(""), QStringList());
}

TEST(ChartSheetRows, DelegateBlocksPrintAsWrittenUnderTheirNotationsName)
{
    // The shift of 2 leaves "K:G" and "[Bg]" alone, and "{ c }" stays text instead of being read
    // as a directive.
    EXPECT_EQ(rows("{start_of_abc}\nK:G\ngd [Bg]d|\n{end_of_abc}\n{start_of_ly: Riff}\n{ c }\n{end_of_ly}\n", 2),
              QStringList({"L:ABC", "T:K:G", "T:gd [Bg]d|", "L:RIFF", "T:{ c }"}));
}

TEST(ChartSheetRows, AlignsChordsOverTheirLyricColumns)
{
    struct Case {
        const char *line;
        int shift;
        QString expected;
    };
    // A positive shift lowers the chords: with 2, G becomes F and D/F# becomes C/E, while N.C.
    // stays. Cmaj7/G fills columns 0 to 6, so D moves from column 1 to 8, one space after it. In
    // the last case the columns count printed characters: the quoted word and its space take 7.
    // Its literal is split after \x9C because the escape would otherwise swallow "Caf" as more hex
    // digits.
    const Case cases[] = {
        {"[G]Hello [C]world", 0, QStringLiteral("C:G     C|Hello world")},
        // A long chord over a short syllable pushes the next one past its end.
        {"[Cmaj7/G]a[D]b[E]c", 0, QStringLiteral("C:Cmaj7/G D E|abc")},
        {"la [G]la", 0, QStringLiteral("C:   G|la la")},
        {"[G][C]", 0, QStringLiteral("C:G C|")},
        {"[G]one [D/F#]two", 2, QStringLiteral("C:F   C/E|one two")},
        {"[N.C.]stop [G]go", 2, QStringLiteral("C:N.C. F|stop go")},
        {"\xE2\x80\x9C" "Caf\xC3\xA9\xE2\x80\x9D [G]\xCE\xB1\xCE\xB2", 0, QStringLiteral(u"C:       G|\"Caf\u00E9\" ??")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rows(c.line, c.shift), QStringList({c.expected})) << c.line;
}

TEST(ChartSheetRows, ExpandsMetadataReferencesBeforeLayout)
{
    // The chart's own key wins over the song's; references in tab sections stay as written.
    EXPECT_EQ(rows("{c: %{title} by %{artist} at %{tempo}}\n[G]in %{key}\n"),
              QStringList({"c:Blue by The Cables at 96", "C:G|in E"}));
    // The song fields say E, so "in F" shows that the chart's directive was used.
    EXPECT_EQ(rows("{key: F}\n{c: in %{key}}\n{sot}\n%{title}\n{eot}\n"), QStringList({"c:in F", "L:TAB", "T:%{title}"}));
}
