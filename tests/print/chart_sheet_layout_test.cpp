/*
 * Checks how a chart becomes printed pages: rows are wrapped to the columns of a page, measured,
 * shared out over pages at a chosen font size, and drawn. The helpers write a list of items as a
 * string of letters and back, so that a page break can be read as text, such as "PPP" followed by
 * "LPP". The wrap and pagination tests use font size 10 or its heights, and the layout test lets
 * the code choose the size. The last test draws a page and measures the text on it.
 */
#include "print/chart_sheet_layout.h"
#include "print/chart_sheet_page.h"
#include "print/chart_sheet_rows.h"
#include "print/chart_sheet_wrap.h"
#include "print/pdf_document_writer.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// One letter per item: P pair, C pair with chords, L label, B blank, c comment, b box comment, T tab.
QString kinds(const ChartSheetItems &items)
{
    QString out;
    for (const ChartSheetItem &item : items) {
        if (const auto *pair = std::get_if<ChartSheetPair>(&item))
            out += pair->chords ? u'C' : u'P';
        else if (std::holds_alternative<ChartSheetLabel>(item))
            out += u'L';
        else if (std::holds_alternative<ChartSheetBlank>(item))
            out += u'B';
        else if (const auto *comment = std::get_if<ChartSheetComment>(&item))
            out += comment->style == CommentStyle::box ? u'b' : u'c';
        else
            out += u'T';
    }
    return out;
}

// One string per page, so an empty page shows as an empty string and is not lost.
QStringList pageKinds(const std::vector<ChartSheetItems> &pages)
{
    QStringList out;
    for (const ChartSheetItems &page : pages)
        out << kinds(page);
    return out;
}

// The reverse of kinds. A letter without a case of its own becomes a tab, so a typing error in a
// test string gives a T and no failure here.
ChartSheetItems itemsOf(const QString &letters)
{
    ChartSheetItems items;
    for (QChar letter : letters) {
        switch (letter.unicode()) {
        case u'P': items.emplace_back(ChartSheetPair{std::nullopt, QStringLiteral("la la")}); break;
        case u'C': items.emplace_back(ChartSheetPair{QStringLiteral("G"), QStringLiteral("la la")}); break;
        case u'L': items.emplace_back(ChartSheetLabel{QStringLiteral("VERSE")}); break;
        case u'B': items.emplace_back(ChartSheetBlank{}); break;
        case u'c': items.emplace_back(ChartSheetComment{QStringLiteral("slow"), CommentStyle::plain}); break;
        case u'b': items.emplace_back(ChartSheetComment{QStringLiteral("slow"), CommentStyle::box}); break;
        default: items.emplace_back(ChartSheetTab{QStringLiteral("e|--")}); break;
        }
    }
    return items;
}

QStringList pairLines(const ChartSheetItems &items)
{
    QStringList out;
    for (const ChartSheetItem &item : items) {
        const auto &pair = std::get<ChartSheetPair>(item);
        out << pair.chords.value_or(QStringLiteral("<none>")) + u'|' + pair.lyrics;
    }
    return out;
}

} // namespace

TEST(ChartSheetLayout, ItemHeightsAndPageEnds)
{
    const ChartSheetItems items = itemsOf(QStringLiteral("PCLBcbT"));
    // At size 10 a text line takes 11.6 points, 1.16 times the size, and a pair with chords takes
    // two of them, 23.2. The other heights are in the order of the letters above: 17.5 for the
    // label, 6 for the blank and 15 for the boxed comment.
    const double expected[] = {11.6, 23.2, 17.5, 6, 11.6, 15, 11.6};
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_NEAR(chartSheetItemHeight(items[i], 10), expected[i], 1e-9) << i;
    EXPECT_EQ(kinds(items), QStringLiteral("PCLBcbT"));
    EXPECT_FALSE(chartSheetItemCanEndPage(items[2]));
    EXPECT_FALSE(chartSheetItemCanEndPage(items[3]));
    EXPECT_TRUE(chartSheetItemCanEndPage(items[5]));
}

TEST(ChartSheetLayout, ColumnsOfCourierAcrossTheContentWidth)
{
    // A Courier character is 0.6 of the font size wide. At 12 points that is 7.2, so 77 columns
    // take 554.4 points and a 78th no longer fits: the count is rounded down.
    const PrintPageFormat format = printPageFormat();
    EXPECT_EQ(chartSheetColumns(format, 12), 77);
    EXPECT_EQ(chartSheetColumns(format, 11), 84);
    EXPECT_EQ(chartSheetColumns(format, 10), 92);
    EXPECT_EQ(chartSheetColumns(format, 9), 102);
    // Leaves one point of content width, less than one character of 6 points. The answer is still
    // one column and not zero.
    PrintPageFormat narrow = format;
    narrow.width = format.marginLeft + format.marginRight + 1;
    EXPECT_EQ(chartSheetColumns(narrow, 10), 1);
}

TEST(ChartSheetLayout, WrapsCommentsTabsAndPairsAtTheColumns)
{
    // With ten columns, "one two three" is too long at 13, so the line breaks after "two"; "three
    // four" has exactly ten and stays whole. The box comment has no space and is cut at ten, as is
    // the tab, whose dashes and digits are not treated as words. The label passes uncut, whatever
    // its length.
    const ChartSheetItems wrapped = wrapChartSheetRows(
        {ChartSheetComment{QStringLiteral("one two three four"), CommentStyle::italic},
         ChartSheetComment{QStringLiteral("abcdefghijkl"), CommentStyle::box}, ChartSheetTab{QStringLiteral("e|--0--2--3--|")},
         ChartSheetLabel{QStringLiteral("A LABEL LONGER THAN TEN")}, ChartSheetBlank{}},
        10);
    ASSERT_EQ(kinds(wrapped), QStringLiteral("ccbbTTLB"));
    const auto comment = [&](size_t i) { return std::get<ChartSheetComment>(wrapped[i]); };
    EXPECT_EQ(comment(0).text, QStringLiteral("one two"));
    EXPECT_EQ(comment(1).text, QStringLiteral("three four"));
    EXPECT_EQ(comment(1).style, CommentStyle::italic);
    EXPECT_EQ(comment(2).text, QStringLiteral("abcdefghij"));
    EXPECT_EQ(comment(3).text, QStringLiteral("kl"));
    EXPECT_EQ(std::get<ChartSheetTab>(wrapped[4]).text, QStringLiteral("e|--0--2--"));
    EXPECT_EQ(std::get<ChartSheetTab>(wrapped[5]).text, QStringLiteral("3--|"));
    EXPECT_EQ(std::get<ChartSheetLabel>(wrapped[6]).text, QStringLiteral("A LABEL LONGER THAN TEN"));
}

TEST(ChartSheetLayout, WrapsChordAndLyricLinesTogether)
{
    struct Case {
        const char *name;
        std::optional<QString> chords;
        QString lyrics;
        QStringList expected;
    };
    // Both lines are cut at the same column so that a chord stays above its syllable. In the first
    // case column 7 is the last one within ten where both lines have a space. The rest starts at
    // that column, with "Am" and "down" both one place in, and is cut again five columns on. In
    // the fourth case the lyric has ended and counts as blank, so the chords alone decide: the cut
    // falls at column 10 and the second pair has an empty lyric.
    const Case cases[] = {
        {"cut where both lines have a space; continuations keep their leading spaces",
         QStringLiteral("G       Am      D"), QStringLiteral("Walking down the road"),
         {"G|Walking", " Am| down", "    D| the road"}},
        {"a word without room is cut at the width", std::nullopt, QStringLiteral("abcdefghijklmno"),
         {"<none>|abcdefghij", "<none>|klmno"}},
        {"a blank remainder without chords ends the pair", std::nullopt, QStringLiteral("abcdefghij      "),
         {"<none>|abcdefghij"}},
        {"a chord line longer than its lyric", QStringLiteral("G   C   D   Em  G"), QStringLiteral("la"),
         {"G   C   D|la", "  Em  G|"}},
        {"lines within the width stay whole", QStringLiteral("G"), QStringLiteral("Hello     "),
         {"G|Hello     "}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pairLines(wrapChartSheetRows({ChartSheetPair{c.chords, c.lyrics}}, 10)), c.expected) << c.name;
}

TEST(ChartSheetLayout, PaginatesWithoutEndingOnALabelOrStartingOnABlank)
{
    struct Case {
        const char *name;
        QString items;
        double room;
        QStringList pages;
    };
    // In the first case three pairs, a blank and a label take 34.8 + 6 + 17.5 = 58.3 of 60 points,
    // and the next pair does not fit. Neither a label nor a blank may end a page, so the break
    // moves back to the pairs; the blank is then dropped at the top of the next page. In the
    // second case that search finds nothing to end on, so the break stays where the room ran out.
    const Case cases[] = {
        {"a blank and label move to the next page with the lines they head", "PPPBLPP", 60, {"PPP", "LPP"}},
        {"a page of only labels keeps the break the heights give", "LLLLP", 40, {"LL", "LL", "P"}},
        {"later pages skip leading blanks", "PPBBP", 25, {"PP", "P"}},
        {"trailing blanks make no page", "PB", 11.7, {"P"}},
        {"an item taller than the room still takes a page", "CC", 5, {"C", "C"}},
        {"nothing gives one empty page", "", 100, {""}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pageKinds(paginateChartSheet(itemsOf(c.items), c.room, c.room)), c.pages) << c.name;
    // The first page has its own room.
    EXPECT_EQ(pageKinds(paginateChartSheet(itemsOf("PPPP"), 12, 40)), QStringList({"P", "PPP"}));
}

TEST(ChartSheetLayout, FitsOnePageFromTwelveToNinePointsElsePaginatesAtTen)
{
    const PrintPageFormat format = printPageFormat();
    // First-page room without artist: 734.4 - (19 + 1 + 8) - 0.5 = 705.9 points.
    struct Case {
        int pairs;
        bool artist;
        double size;
        std::vector<size_t> pageSizes;
    };
    // The largest size that holds the chart on one page wins. 68 pairs need 709.92 points even at
    // size 9, more than 705.9, so the chart goes back to 10 and is split. A split chart also gives
    // up 15.86 points per page to the footer, which leaves 690.04 on the first page and room for
    // 59 pairs. The later page has no header and so 28 points more. An empty chart still has one
    // page, with no items.
    const Case cases[] = {
        {50, false, 12, {50}}, // 50 x 13.92 = 696
        {60, false, 10, {60}}, // 60 x 11.6 = 696
        {67, false, 9, {67}},  // 67 x 10.44 = 699.48
        {68, false, 10, {59, 9}}, // rooms 690.04 and 718.04 at 11.6 each
        {67, true, 10, {58, 9}}, // 13 points less on the first page: 677.04 / 11.6
        {0, false, 12, {0}},
    };
    for (const Case &c : cases) {
        const ChartSheetLayout layout =
            layoutChartSheet(itemsOf(QString(c.pairs, u'P')), format, c.artist);
        EXPECT_EQ(layout.fontSize, c.size) << c.pairs;
        std::vector<size_t> sizes;
        for (const ChartSheetItems &page : layout.pages)
            sizes.push_back(page.size());
        EXPECT_EQ(sizes, c.pageSizes) << c.pairs;
        EXPECT_EQ(layout.hasFooter(), c.pageSizes.size() > 1) << c.pairs;
    }
    // The 19 points from the sum above and 13 for the artist; the 1 and the 8 are not part of this
    // height.
    EXPECT_DOUBLE_EQ(chartSheetHeaderHeight(true), 32);
}

// Forty pairs with chords take 80 lines, 835.2 points even at size 9, so they need two pages.
// Without chords they take 40 lines, 556.8 points at size 12, and fit at once.
TEST(ChartSheetLayout, HiddenChordsLetTheChartFitLarger)
{
    const PrintPageFormat format = printPageFormat();
    const ChartSheetItems withChords = itemsOf(QString(40, u'C'));
    ChartSheetItems without;
    for (const ChartSheetItem &item : withChords)
        without.emplace_back(ChartSheetPair{std::nullopt, std::get<ChartSheetPair>(item).lyrics});
    EXPECT_EQ(layoutChartSheet(withChords, format, false).pages.size(), 2u);
    EXPECT_EQ(layoutChartSheet(without, format, false).fontSize, 12);
}

TEST(ChartSheetLayout, MetaLineAndFooter)
{
    const QString dot = QStringLiteral(u" \u00B7 ");
    // The capo is the first argument but the last part of the line. A part that says nothing, such
    // as capo 0, a blank key or an absent tempo, is left out together with its dot.
    EXPECT_EQ(chartSheetMeta(2, QStringLiteral("G"), 120), QStringLiteral("Key G") + dot + "120 bpm" + dot + "Capo 2");
    EXPECT_EQ(chartSheetMeta(0, QStringLiteral("  Bb "), std::nullopt), QStringLiteral("Key Bb"));
    EXPECT_EQ(chartSheetMeta(-1, QStringLiteral(" "), 96), QStringLiteral("96 bpm") + dot + "Capo -1");
    EXPECT_EQ(chartSheetMeta(0, std::nullopt, std::nullopt), QString());
    // The title holds a placeholder of QString::arg on purpose: it must be printed as it stands
    // and not be filled with the page number.
    EXPECT_EQ(chartSheetFooter(QStringLiteral("Blue %1"), 2, 3), QStringLiteral("Blue %1 - 2/3"));
}

TEST(ChartSheetPage, CutsALongLabelSoThatItsLetterSpacingStaysInTheContentWidth)
{
    // The same writer measures the text for the page and for the check below, so both use the same
    // character widths.
    PdfDocumentWriter metrics(QStringLiteral("metrics"));
    ChartSheetPageSetup setup;
    setup.title = QStringLiteral("T");
    setup.fontSize = 12;
    setup.format = printPageFormat();
    const PrintedPage page = drawChartSheetPage(metrics, setup, {ChartSheetLabel{QString(60, u'W')}}, 1, 1);
    ASSERT_EQ(page.texts.size(), 1u);
    const PrintedText &label = page.texts[0];
    EXPECT_TRUE(label.text.endsWith(QStringLiteral("W..."))) << label.text.toStdString();
    // The spacing is added once per character, the last one included, so the printed width is more
    // than the text width alone.
    const double printed = metrics.textWidth(label.font, label.text, label.size) + label.letterSpacing * label.text.size();
    EXPECT_LE(printed, setup.format.contentWidth());
    // The lower bound catches a label cut much shorter than it needs to be: at most 20 points may
    // stay unused.
    EXPECT_GT(printed, setup.format.contentWidth() - 20);
}
