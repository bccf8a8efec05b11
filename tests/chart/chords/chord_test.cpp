/*
 * Covers how a chord token is split into root, quality and bass, how it is moved by semitones, and
 * how chords compare. Chord::parse keeps the token as written beside its tidied text, and a token
 * it cannot read becomes a raw-text chord without a root. Parsing also settles whether the chord
 * spells with flats, and transpose carries that choice from move to move. Chord::common offers
 * ready-made chords that must match what parse gives.
 */
#include "chart/chords/chord.h"

#include "support/qt_printers.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

struct ParseCase {
    const char *token;
    const char *root; // nullptr: a raw-text chord
    const char *quality;
    const char *bass; // nullptr: no bass
    bool preferFlats;
    // For a chord this is trimmed and uses plain # and b; a raw-text chord keeps its token
    // unchanged, spaces included.
    const char *text;
};

// Keeps a null pointer apart from an empty string: null means that the part is absent.
std::optional<QString> optionalText(const char *text)
{
    return text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
}

} // namespace

TEST(Chord, ParsesRootQualityBassAndSpellingFamily)
{
    // An accidental on the root picks the spelling family, so F#/Bb stays sharp; a natural root
    // leaves it to the bass, so C/Eb is flat. Only the text after the last slash can be the bass:
    // D/F#/A gives A and leaves /F# in the quality. If that text is no note, as in C/x, it stays
    // in the quality.
    const ParseCase cases[] = {
        {"Am7", "A", "m7", nullptr, false, "Am7"},
        {"Bb/D", "Bb", "", "D", true, "Bb/D"},
        {"F#/Bb", "F#", "", "Bb", false, "F#/Bb"},
        {"C/Eb", "C", "", "Eb", true, "C/Eb"},
        {" Am ", "A", "m", nullptr, false, "Am"},
        {"A♭", "Ab", "", nullptr, true, "Ab"},
        {"F♯m", "F#", "m", nullptr, false, "F#m"},
        {"Cmaj7(#11)", "C", "maj7(#11)", nullptr, false, "Cmaj7(#11)"},
        {"C/x", "C", "/x", nullptr, false, "C/x"},
        {"G/", "G", "/", nullptr, false, "G/"},
        {"D/F#/A", "D", "/F#", "A", false, "D/F#/A"},
        {"/G", nullptr, "", nullptr, false, "/G"},
        {"am", nullptr, "", nullptr, false, "am"},
        {"H7", nullptr, "", nullptr, false, "H7"},
        {"N.C.", nullptr, "", nullptr, false, "N.C."},
        {" x ", nullptr, "", nullptr, false, " x "},
        {"", nullptr, "", nullptr, false, ""},
    };
    for (const ParseCase &c : cases) {
        const Chord chord = Chord::parse(QString::fromUtf8(c.token));
        EXPECT_EQ(chord.root(), optionalText(c.root)) << c.token;
        EXPECT_EQ(chord.quality(), QString::fromUtf8(c.quality)) << c.token;
        EXPECT_EQ(chord.bass(), optionalText(c.bass)) << c.token;
        EXPECT_EQ(chord.preferFlats(), c.preferFlats) << c.token;
        EXPECT_EQ(chord.text(), QString::fromUtf8(c.text)) << c.token;
        EXPECT_EQ(chord.raw(), QString::fromUtf8(c.token)) << c.token;
    }
}

// A shared common chord stands in for parsing its token: it must be exactly what parsing gives,
// with the same spelling family, for every note and quality it covers, and must not catch a token
// that parses to something else.
TEST(Chord, ACommonChordIsTheOneParsingGivesAndOnlyForExactlyWrittenTokens)
{
    for (const char *token : {"G", "F#m7", "Bbsus4", "Cbmaj7", "E#", "Abm7b5", "Dbmadd9", "A4", "Gb"}) {
        const Chord *common = Chord::common(QString::fromUtf8(token));
        ASSERT_NE(common, nullptr) << token;
        const Chord parsed = Chord::parse(QString::fromUtf8(token));
        EXPECT_EQ(*common, parsed) << token;
        // Compared on its own because equality ignores the spelling family.
        EXPECT_EQ(common->preferFlats(), parsed.preferFlats()) << token;
        EXPECT_EQ(common->raw(), QString::fromUtf8(token)) << token;
        // Pointers are compared here, so asking twice must hand back the same object.
        EXPECT_EQ(common, Chord::common(QString::fromUtf8(token))) << token;
    }
    for (const char *token : {"G/B", " G", "G ", "Gm7b9", "H", "", "N.C.", "G♯", "g", "Gmaj7 ", "G#b", "Gbb"})
        EXPECT_EQ(Chord::common(QString::fromUtf8(token)), nullptr) << token;
}

TEST(Chord, TransposesWithTheSpellingFamilyOfTheToken)
{
    struct Case {
        const char *token;
        int steps;
        const char *moved;
    };
    // Notes are respelled even by zero steps, so Cb becomes B. Steps wrap modulo 12 over the whole
    // int range: 2147483647 leaves 7, and G (7) plus 7 is 14, which wraps to 2, D. The lowest int
    // is written as a subtraction because 2147483648 does not fit an int.
    const Case cases[] = {
        {"Bb", 2, "C"},       {"Am7", 2, "Bm7"},    {"F#m7/C#", 2, "G#m7/D#"}, {"Eb/G", 2, "F/A"},
        {"A", 1, "A#"},       {"Db", 1, "D"},       {"Cb", 0, "B"},            {"E#", 0, "F"},
        {"Fb/Ab", 0, "E/Ab"}, {"A#", 12, "A#"},     {"Cb", -12, "B"},          {"C", -1, "B"},
        {"Db", -1, "C"},      {"C#", -1, "C"},      {"C/x", 2, "D/x"},         {"Bb", -14, "Ab"},
        {"G", 2147483647, "D"}, {"G", -2147483647 - 1, "B"},
    };
    for (const Case &c : cases) {
        const Chord moved = Chord::parse(QString::fromUtf8(c.token)).transpose(c.steps);
        EXPECT_EQ(moved.text(), QString::fromUtf8(c.moved)) << c.token << " by " << c.steps;
        EXPECT_EQ(moved.raw(), moved.text()) << c.token;
    }
}

TEST(Chord, KeepsItsSpellingFamilyOverRepeatedMoves)
{
    Chord chord = Chord::parse(u"Eb");
    // The way round passes naturals such as E and F, whose text shows no flat, so the family has
    // to travel with the chord and cannot be read again from the text.
    for (int i = 0; i < 12; ++i)
        chord = chord.transpose(1);
    EXPECT_TRUE(chord.preferFlats());
    EXPECT_EQ(chord.text(), QStringLiteral("Eb"));
    EXPECT_EQ(Chord::parse(u"Eb").transpose(3).text(), QStringLiteral("Gb"));
}

TEST(Chord, RawTextChordsSurviveAnyTransposition)
{
    for (const char *token : {"N.C.", "x", " ?? "}) {
        const Chord chord = Chord::parse(QString::fromUtf8(token));
        for (int steps : {-7, 0, 5, 13})
            EXPECT_EQ(chord.transpose(steps), chord) << token;
        EXPECT_EQ(chord.transpose(5).raw(), QString::fromUtf8(token));
    }
}

TEST(Chord, AChordInParenthesesMovesInsideThemAndOtherTextInParenthesesStays)
{
    struct Case {
        const char *token;
        int steps;
        const char *moved;
    };
    // Spaces around and inside the parentheses are dropped once the chord moves. Only one pair is
    // looked into, and it must hold a readable chord, so ((D)), (H7) and (x2) stay as they are.
    const Case cases[] = {
        {"(D)", 2, "(E)"},         {"(Bb)", 2, "(C)"},         {"(F#m7/C#)", -1, "(Fm7/C)"},
        {" ( Am7 ) ", 2, "(Bm7)"}, {"(Eb/G)", 12, "(Eb/G)"},  {"(Fade out)", 2, "(Fade out)"},
        {"((D))", 2, "((D))"},     {"(H7)", 2, "(H7)"},        {"()", 2, "()"},
        {"(D", 2, "(D"},           {"(x2)", 2, "(x2)"},
    };
    for (const Case &c : cases) {
        const Chord moved = Chord::parse(QString::fromUtf8(c.token)).transpose(c.steps);
        EXPECT_EQ(moved.text(), QString::fromUtf8(c.moved)) << c.token << " by " << c.steps;
        // Being movable does not make it an ordinary chord: it still counts as raw text after the
        // move.
        EXPECT_TRUE(moved.isRawText()) << c.token;
    }
    // Moved on from its new spelling, the chord keeps the flats it was written with.
    EXPECT_EQ(Chord::parse(u"(Bb)").transpose(2).transpose(1).text(), QStringLiteral("(Db)"));
}

TEST(Chord, EqualityAndHashIgnoreTheSpellingFlagButNotTheRawText)
{
    const Chord flat(QStringLiteral("A"), QStringLiteral("A"), QString(), std::nullopt, true);
    const Chord sharp(QStringLiteral("A"), QStringLiteral("A"), QString(), std::nullopt, false);
    EXPECT_EQ(flat, sharp);
    // Equal chords must hash alike, or a QSet could keep both.
    EXPECT_EQ(qHash(flat), qHash(sharp));
    EXPECT_FALSE(Chord::parse(u" A") == Chord::parse(u"A"));
    const QSet<Chord> set{Chord::parse(u"Am"), Chord::parse(u"Am"), Chord::parse(u"A")};
    EXPECT_EQ(set.size(), 2);
    EXPECT_EQ(Chord::parse(u"Bb/D").toString(), QStringLiteral("Chord(Bb/D)"));
}
