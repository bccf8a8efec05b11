/*
 * Tests the small decisions the importers are built on: whether a token is a chord, whether a line
 * is a label, a directive, a tab staff or a metadata line, and which environment a label belongs
 * to. Most tests put accepted and refused inputs side by side, so the edge of each rule can be
 * read from neighbouring rows. Functions that return an optional are compared through a helper
 * that turns a null table entry into "no value".
 */
#include "chart/chordpro/bracket_label.h"
#include "chart/chords/likely_chord.h"
#include "chart/convert/line_classifiers.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// A null pointer becomes nullopt and not an empty QString, since an optional holding an empty
// string is not equal to one holding nothing.
std::optional<QString> opt(const char *text)
{
    if (!text)
        return std::nullopt;
    return QString::fromUtf8(text);
}

} // namespace

TEST(ImportChordTokens, TellsChordsFromWords)
{
    const char *chords[] = {"Ab", "Am7", "Cmaj7", "C(add9)", "Bb/D", "F#m7b5", "C\u266Fm", "D\u266D", "Dsus4",
                            "Cm(maj7)", "E7#9", "Am/G#", "C\u00B0", "G", " Em "};
    for (const char *chord : chords)
        EXPECT_TRUE(isLikelyChord(QString::fromUtf8(chord))) << chord;
    // Near misses: "am" has a lower-case root, "G/" lacks a bass note and "C/x" has one that is no
    // note. "N.C." is refused here too; isChordOrNoChordToken is the function that accepts it.
    const char *words[] = {"Bridge", "H7", "am", "/G", "C/x", "G/", "N.C.", "", "Chorus", "A-ha!", "Daddy"};
    for (const char *word : words)
        EXPECT_FALSE(isLikelyChord(QString::fromUtf8(word))) << word;
}

TEST(ImportChordTokens, StandaloneLabels)
{
    struct Case {
        const char *line;
        const char *label;
    };
    // A label has to be the whole line and must not read as a chord or a no-chord mark, so "[Am]"
    // and "[nc]" give nothing. The blank in "[Coda ]" is trimmed away.
    const Case cases[] = {
        {"[Chorus]", "Chorus"},         {"[Chorus: Singer]", "Chorus: Singer"},
        {"[Coda ]", "Coda"},            {"[Am]", nullptr},
        {"[N.C.]", nullptr},            {"[nc]", nullptr},
        {"[Intro] [G]", nullptr},       {"[1st]", nullptr},
        {"[A/B]", nullptr},             {"[x|y]", nullptr},
        {"[]", nullptr},                {"Chorus", nullptr},
    };
    for (const Case &c : cases)
        EXPECT_EQ(standaloneNonChordBracketLabel(QString::fromUtf8(c.line)), opt(c.label)) << c.line;
    EXPECT_TRUE(standaloneNonChordBracketLabel(u'[' + QString(80, u'a') + u']'));
    // The limit is 80 characters between the brackets; the brackets themselves are not counted.
    EXPECT_FALSE(standaloneNonChordBracketLabel(u'[' + QString(81, u'a') + u']'));
}

TEST(LineClassifiers, DirectiveNames)
{
    struct Case {
        const char *line;
        const char *name;
    };
    // The name ends at the first colon and is lower-cased, so "{Title: A: B}" gives "title".
    // Without a colon the whole content is the name. An empty name, a second opening brace or text
    // after the closing brace gives no name.
    const Case cases[] = {
        {"{Title: A: B}", "title"}, {"{SOC}", "soc"}, {"{anything goes}", "anything goes"},
        {"{}", nullptr},           {"{: x}", nullptr}, {"{ }", nullptr},
        {"{a{b}", nullptr},        {"{", nullptr},    {"{title: X} more", nullptr},
    };
    for (const Case &c : cases)
        EXPECT_EQ(directiveNameOf(QString::fromUtf8(c.line)), opt(c.name)) << c.line;
}

TEST(LineClassifiers, ChordTokens)
{
    EXPECT_TRUE(isChordOrNoChordToken(u"n/c"));
    EXPECT_TRUE(isChordOrNoChordToken(u"N.C."));
    EXPECT_TRUE(isChordOrNoChordToken(u"nc"));
    EXPECT_FALSE(isChordOrNoChordToken(u"no"));
    EXPECT_TRUE(isBracketedChordToken(u"[G]"));
    EXPECT_TRUE(isBracketedChordToken(u"[N.C.]"));
    EXPECT_FALSE(isBracketedChordToken(u"[Chorus]"));
    EXPECT_FALSE(isBracketedChordToken(u"[]"));
    EXPECT_FALSE(isBracketedChordToken(u"G"));
    EXPECT_TRUE(isChordOnlyLine(u"  G   Am7  N.C. "));
    EXPECT_FALSE(isChordOnlyLine(u"G and C"));
    // A line of blanks has no token that could fail the test, so it must be refused explicitly: a
    // chord line needs at least one chord.
    EXPECT_FALSE(isChordOnlyLine(u"   "));
    // A staff without bars has a root and a quality of chord symbols, but is no chord.
    EXPECT_TRUE(isLikelyChord(u"E-----1-----3---"));
    // isLikelyChord alone lets this staff through, so these functions need a stricter check of
    // their own. Without it a staff without bars would count as a chord line.
    EXPECT_FALSE(isChordOrNoChordToken(u"E-----1-----3---"));
    EXPECT_FALSE(isBracketedChordToken(u"[E-----1---]"));
    EXPECT_FALSE(isChordOnlyLine(u"E-----1-----3---"));
}

TEST(LineClassifiers, LinesHoldingBracketedChords)
{
    EXPECT_TRUE(holdsBracketedChord(u"[Am]These lines have chords"));
    EXPECT_TRUE(holdsBracketedChord(u"Hello [G]world"));
    EXPECT_TRUE(holdsBracketedChord(u"Stop [N.C.] here"));
    EXPECT_FALSE(holdsBracketedChord(u"Song [Live]"));
    EXPECT_FALSE(holdsBracketedChord(u"Hello [G world"));
    EXPECT_FALSE(holdsBracketedChord(u"[E-----1---]"));
    EXPECT_FALSE(holdsBracketedChord(u"[Cmaj7 with a very long text]"));
}

TEST(LineClassifiers, TabStaffLines)
{
    EXPECT_TRUE(isTabStaffLine(u"e|---0---3---|"));
    // No run here is longer than two dashes, yet the line counts: it has eight in all. What
    // matters is the number on the line, and two are too few.
    EXPECT_TRUE(isTabStaffLine(u"  G# |--5h7--(9)--x--|  "));
    EXPECT_TRUE(isTabStaffLine(u"Eb|---"));
    EXPECT_FALSE(isTabStaffLine(u"e|--0|"));           // two dashes
    EXPECT_FALSE(isTabStaffLine(u"e|---0---|---3|"));  // a bar inside the staff
    EXPECT_FALSE(isTabStaffLine(u"H|-----|"));
    // Staves copied from text files often lack the bars.
    EXPECT_TRUE(isTabStaffLine(u"e---0---|"));
    EXPECT_TRUE(isTabStaffLine(u"E-----1-----3---"));
    EXPECT_TRUE(isTabStaffLine(u"Bb---5h7---"));
    EXPECT_FALSE(isTabStaffLine(u"E--1"));
    // After the note name the staff has to begin; "m7" makes this a chord name followed by dashes.
    EXPECT_FALSE(isTabStaffLine(u"Am7---"));
    const QStringList staff(4, QStringLiteral("e|---0---|"));
    EXPECT_TRUE(hasBareTabBlock(staff));
    EXPECT_FALSE(hasBareTabBlock(staff.mid(1)));
    // Four staves in all, but the blank line splits them two and two, and a block needs four in a
    // row.
    EXPECT_FALSE(hasBareTabBlock(staff.mid(0, 2) + QStringList{QString()} + staff.mid(0, 2)));
}

TEST(LineClassifiers, EnvironmentForLabel)
{
    EXPECT_EQ(envNameForLabel(u"Pre-Chorus"), QStringLiteral("chorus"));
    EXPECT_EQ(envNameForLabel(u"Bridge 2"), QStringLiteral("bridge"));
    EXPECT_EQ(envNameForLabel(u"Intro"), QStringLiteral("verse"));
    // With both words in the label, chorus wins over bridge. Case does not matter, and a label
    // with neither word, such as "Intro", falls back to verse.
    EXPECT_EQ(envNameForLabel(u"CHORUS + bridge"), QStringLiteral("chorus"));
}

TEST(LineClassifiers, OnSongMetadataLines)
{
    struct Case {
        const char *line;
        const char *field;
        const char *value;
    };
    // Blanks before the colon and after it are dropped, but a trailing blank stays in the value
    // ("3/4 "). A value needs at least one character, so "Key:   " keeps a single blank while
    // "Key:" is no metadata line. The two long names mark the length limit: 31 letters pass, 32 do
    // not.
    const Case cases[] = {
        {"Key: G", "Key", "G"},
        {"Time Signature :  3/4 ", "Time Signature", "3/4 "},
        {"Flow: V1 C V2", "Flow", "V1 C V2"},
        {"Key:   ", "Key", " "},
        {"Key:", nullptr, nullptr},
        {"Verse 1: la", nullptr, nullptr},
        {"1Key: G", nullptr, nullptr},
        {"Key: G\r", nullptr, nullptr},
        {"Abcdefghijklmnopqrstuvwxyzabcde: x", "Abcdefghijklmnopqrstuvwxyzabcde", "x"},
        {"Abcdefghijklmnopqrstuvwxyzabcdef: x", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        const auto line = onSongMetadataLine(QString::fromUtf8(c.line));
        // Presence is compared first, so the field and value below are read only for rows that
        // expect them.
        ASSERT_EQ(line.has_value(), c.field != nullptr) << c.line;
        if (line) {
            EXPECT_EQ(line->field, QString::fromUtf8(c.field)) << c.line;
            EXPECT_EQ(line->value, QString::fromUtf8(c.value)) << c.line;
        }
    }
}
