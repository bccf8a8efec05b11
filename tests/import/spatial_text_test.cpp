/*
 * Checks how text fragments with page positions become lines of plain text with chords above the
 * right syllables. Tokens are first split into lines by their vertical position, then each is
 * placed at a column worked out from its distance to the leftmost visible token and the width of a
 * character. The last test feeds in broken numbers, for which the padding must stay bounded.
 */
#include "import/spatial_text.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

PositionedToken token(const char *text, double x, double y)
{
    return {QString::fromUtf8(text), x, y};
}

// Joins the tokens of a line with a bar, so "a|b" is one line of two tokens and "a", "b" are two
// lines.
QStringList lineTexts(const QList<QList<PositionedToken>> &lines)
{
    QStringList result;
    for (const auto &line : lines) {
        QStringList texts;
        for (const PositionedToken &t : line)
            texts.append(t.text);
        result.append(texts.join(u'|'));
    }
    return result;
}

} // namespace

TEST(SpatialText, MedianTakesTheUpperMiddle)
{
    QList<double> none;
    EXPECT_EQ(median(none), std::nullopt);
    // A named list is needed, as median() sorts the list it is given.
    QList<double> odd{3, 1, 2};
    EXPECT_EQ(median(odd), 2);
    EXPECT_EQ(odd, (QList<double>{1, 2, 3})); // sorted in place
    QList<double> even{4, 1, 3, 2};
    // Sorted, the list is 1, 2, 3, 4, and index 4 / 2 = 2 holds 3. The two middle values are not
    // averaged.
    EXPECT_EQ(median(even), 3);
}

TEST(SpatialText, LinesBreakOnJumpsFromTheLinesFirstToken)
{
    struct Case {
        QList<PositionedToken> tokens;
        QStringList lines;
    };
    // A distance of exactly 2 still belongs to the line, 2.01 does not, upwards or downwards. In
    // the drift case neighbours are only 1.5 apart, but c is 3 away from a and so starts a new
    // line, and d is then measured from c.
    const Case cases[] = {
        {{token("a", 0, 100), token("b", 10, 102)}, {"a|b"}},
        {{token("a", 0, 100), token("b", 10, 97.99)}, {"a", "b"}},
        {{token("a", 0, 100), token("b", 10, 102.01)}, {"a", "b"}},
        // The anchor stays at the first token, so a slow drift is cut once it passes 2 units.
        {{token("a", 0, 100), token("b", 10, 101.5), token("c", 20, 103), token("d", 30, 104.5)}, {"a|b", "c|d"}},
        // Input order is kept even when a later line comes back up.
        {{token("a", 0, 100), token("b", 0, 120), token("c", 0, 100)}, {"a", "b", "c"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lineTexts(splitOnVerticalJumps(c.tokens)), c.lines);
}

TEST(SpatialText, TokensStandAtTheirColumns)
{
    struct Case {
        const char *name;
        QList<PositionedToken> tokens;
        double width;
        const char *expected;
    };
    // In the first case C stands 36 units right of the leftmost token, and 36 / 6 gives column 6,
    // so five spaces follow the G. For the halves, 9 / 6 = 1.5 becomes column 2. In the untrimmed
    // case the blank token at 0 is ignored, so columns count from 12 and y lands on column 24 / 6
    // = 4.
    const Case cases[] = {
        {"chords above lyrics",
         {token("G", 50, -700), token("C", 50 + 6 * 6, -700), token("D7", 50 + 12 * 6, -700),
          token("Amazing ", 50, -686), token("grace how ", 50 + 8 * 6, -686), token("sweet", 50 + 18 * 6, -686)},
         6, "G     C     D7\nAmazing grace how sweet"},
        {"indent measured from the leftmost token of the page",
         {token("Verse", 62, 10), token("words", 50, 24)}, 6, "  Verse\nwords"},
        {"halves round away from zero", {token("a", 0, 0), token("b", 9, 0)}, 6, "a b"},
        {"a token left of the line's end is appended without a space",
         {token("Hello", 0, 0), token("world", 12, 0)}, 6, "Helloworld"},
        {"untrimmed text is kept, blank tokens take no part",
         {token("   ", 0, 0), token(" x ", 12, 0), token("y", 36, 0)}, 6, " x  y"},
        {"nothing visible", {token(" ", 0, 0), token("", 3, 0)}, 6, ""},
        {"no tokens", {}, 6, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(reconstructPositionedText(c.tokens, c.width), QString::fromUtf8(c.expected)) << c.name;
}

TEST(SpatialText, BrokenMeasurementsCannotPadWithoutBound)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Ordered comparisons with not-a-number are false, so it can slip past a limit that catches
    // infinity and needs cases of its own.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char *name;
        QList<PositionedToken> tokens;
        double width;
    };
    // Dividing 500 by 1e-9 would ask for 5e11 columns, and the far-right fragment for over 1e14.
    const Case cases[] = {
        {"tiny width", {token("a", 0, 0), token("b", 500, 0)}, 1e-9},
        {"zero width", {token("a", 0, 0), token("b", 500, 0)}, 0},
        {"not-a-number width", {token("a", 0, 0), token("b", 500, 0)}, nan},
        {"far-right fragment", {token("a", 0, 0), token("b", 1e15, 0)}, 6},
        {"infinite position", {token("a", 0, 0), token("b", inf, 0)}, 6},
        {"not-a-number position", {token("a", 0, 0), token("b", nan, 0)}, 6},
    };
    for (const Case &c : cases) {
        const QString text = reconstructPositionedText(c.tokens, c.width);
        EXPECT_TRUE(text.startsWith(u'a')) << c.name;
        EXPECT_TRUE(text.endsWith(u'b')) << c.name;
        // Room for both letters and 1000 spaces between them.
        EXPECT_LE(text.size(), 1002) << c.name;
    }
    // Within the bounds a small width still places text exactly.
    EXPECT_EQ(reconstructPositionedText({token("a", 0, 0), token("b", 3, 0)}, 1), QStringLiteral("a  b"));
}
