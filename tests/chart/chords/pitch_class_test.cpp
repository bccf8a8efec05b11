/*
 * Runs tables of examples through the functions that turn note spellings into pitch classes 0 to
 * 11, numbers back into names, and a pair of keys into a signed semitone offset. Text that names
 * no note gives nullopt from pitchClassOf, comes back unchanged from transposeNote and counts as
 * offset 0 between keys.
 */
#include "chart/chords/pitch_class.h"
#include "chart/chords/transpose_offset.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(PitchClass, KnowsExactlyTheTwentyOneSpellings)
{
    const std::pair<const char *, int> spellings[] = {
        {"C", 0},  {"B#", 0}, {"C#", 1}, {"Db", 1},  {"D", 2},  {"D#", 3}, {"Eb", 3},
        {"E", 4},  {"Fb", 4}, {"F", 5},  {"E#", 5},  {"F#", 6}, {"Gb", 6}, {"G", 7},
        {"G#", 8}, {"Ab", 8}, {"A", 9},  {"A#", 10}, {"Bb", 10}, {"B", 11}, {"Cb", 11},
    };
    for (const auto &[note, pitchClass] : spellings)
        EXPECT_EQ(pitchClassOf(QString::fromUtf8(note)), pitchClass) << note;
    // Spaces around the note are ignored, and the signs ♭ and ♯ count as "b" and "#".
    EXPECT_EQ(pitchClassOf(u" B♭ "), 10);
    EXPECT_EQ(pitchClassOf(u"C♯"), 1);
    for (const char *other : {"Am", "H", "", "c", "Cbb", "C##", "Bx"})
        EXPECT_EQ(pitchClassOf(QString::fromUtf8(other)), std::nullopt) << other;
}

TEST(PitchClass, NamesUseTheSharpOrTheFlatTable)
{
    EXPECT_EQ(pitchClassName(1), QStringLiteral("C#"));
    EXPECT_EQ(pitchClassName(1, true), QStringLiteral("Db"));
    // Numbers outside 0 to 11 wrap first: -1 becomes 11 and 22 becomes 10.
    EXPECT_EQ(pitchClassName(-1), QStringLiteral("B"));
    EXPECT_EQ(pitchClassName(22, true), QStringLiteral("Bb"));
    EXPECT_EQ(transposeNote(QStringLiteral("H"), 3, false), QStringLiteral("H"));
}

TEST(SignedTransposeOffset, MovesBetweenKeysTheShortWayWithTritoneUp)
{
    struct Case {
        std::optional<QString> from;
        std::optional<QString> to;
        int offset;
    };
    // C to G is 7 up or 5 down, so -5 is expected; a tritone is 6 in both directions.
    const Case cases[] = {
        {u"C"_qs, u"F#"_qs, 6},       {u"C"_qs, u"G"_qs, -5},      {u"G"_qs, u"C"_qs, 5},
        {u"Am"_qs, u"Cm"_qs, 3},      {u"Bbm"_qs, u"C"_qs, 2},     {u"Bb minor"_qs, u"A"_qs, -1},
        {u" E♭ "_qs, u"Eb"_qs, 0},    {u"F#"_qs, u"C"_qs, 6},      {u"Cb"_qs, u"C"_qs, 1},
        {u""_qs, u"G"_qs, 0},         {u"H"_qs, u"G"_qs, 0},       {std::nullopt, u"G"_qs, 0},
        {u"G"_qs, std::nullopt, 0},   {u"D"_qs, u"unknown"_qs, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(signedTransposeOffset(c.from, c.to), c.offset)
            << c.from.value_or(u"null"_qs).toStdString() << " -> " << c.to.value_or(u"null"_qs).toStdString();
}
