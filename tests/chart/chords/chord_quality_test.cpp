/*
 * Pins down how the quality part of a chord symbol is read and what can be looked up from it.
 * normalizeQuality maps written suffixes to one canonical name or to nothing, and the spelling,
 * display name and interval lookups accept written forms as well as canonical names. The tests go
 * from a table of spellings, through rules that hold for the whole canonical list, to single
 * lookups.
 */
#include "chart/chords/chord_quality.h"
#include "support/qt_printers.h"
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

struct NormalizeCase {
    QString suffix;
    // No value means the suffix must be rejected; an empty suffix is different, as it stands for
    // plain major.
    std::optional<QString> canonical;
};

TEST(ChordQuality, NormalizesWrittenSuffixes)
{
    // Case matters where a lone letter decides, M7 being major and m7 minor, while DOM is taken
    // like dom. One pair of parentheses around the suffix is dropped: () leaves nothing and so
    // gives maj, but ((7)) still has a pair left and is rejected.
    const std::vector<NormalizeCase> cases{
        {"", "maj"},
        {"  ", "maj"},
        {"(m7)", "min7"},
        {" ( m7 ) ", "min7"},
        {"M", "maj"},
        {"M7", "maj7"},
        {"M13", "maj13"},
        {"Maj7", "maj7"},
        {"MA7", "maj7"},
        {"mM7", "minmaj7"},
        {"m(maj7)", "minmaj7"},
        {"m", "min"},
        {"-", "min"},
        {QString::fromUtf16(u"\u03947"), "maj7"},
        {QString::fromUtf16(u"\u0394"), "maj7"},
        {QString::fromUtf16(u"\u00B07"), "dim7"},
        {QString::fromUtf16(u"\u00B0"), "dim"},
        {QString::fromUtf16(u"\u00F8"), "m7b5"},
        {QString::fromUtf16(u"\u00F87"), "m7b5"},
        {QString::fromUtf16(u"7\u266F9"), "7#9"},
        {QString::fromUtf16(u"7\u266D9"), "7b9"},
        {QString::fromUtf16(u"\u20137"), "min7"},
        {QString::fromUtf16(u"\u20147b5"), "m7b5"},
        {"Madd9", "add9"},
        {"m(add9)", "madd9"},
        {"(add9)", "add9"},
        {"sus", "sus4"},
        {"7sus", "7sus4"},
        {"6/9", "69"},
        {"DOM", "7"},
        {"+", "aug"},
        {"halfdim7", "m7b5"},
        {"M69", std::nullopt},
        {"Madd", std::nullopt},
        {"((7))", std::nullopt},
        {"(", std::nullopt},
        {"()", "maj"},
        {"xyz", std::nullopt},
        {"/", std::nullopt},
    };
    for (const NormalizeCase &c : cases)
        EXPECT_EQ(normalizeQuality(c.suffix), c.canonical) << c.suffix.toStdString();
}

TEST(ChordQuality, CanonicalQualitiesAreSelfConsistent)
{
    const QStringList &qualities = canonicalQualities();
    ASSERT_EQ(qualities.size(), 31);
    EXPECT_EQ(qualities.first(), "maj");
    EXPECT_EQ(qualities[16], "69");
    EXPECT_EQ(qualities.last(), "minmaj7");
    EXPECT_EQ(QSet<QString>(qualities.begin(), qualities.end()).size(), 31);
    for (const QString &quality : qualities) {
        EXPECT_EQ(normalizeQuality(quality), quality);
        // The spelling the editor offers must read back as the same quality.
        const auto spelling = preferredQualitySpelling(quality);
        ASSERT_TRUE(spelling) << quality.toStdString();
        EXPECT_EQ(normalizeQuality(*spelling), quality);
        EXPECT_TRUE(qualityDisplayName(quality)) << quality.toStdString();
        const auto intervals = intervalsFor(quality);
        ASSERT_TRUE(intervals) << quality.toStdString();
        ASSERT_FALSE(intervals->empty());
        EXPECT_EQ(intervals->front(), 0);
        EXPECT_TRUE(std::is_sorted(intervals->begin(), intervals->end()));
        // Sorting puts equal values side by side, so finding no equal neighbours proves the list
        // has no duplicates.
        EXPECT_EQ(std::adjacent_find(intervals->begin(), intervals->end()), intervals->end());
        EXPECT_LT(intervals->back(), 12);
    }
}

TEST(ChordQuality, LooksUpWrittenSuffixesAndCanonicalNames)
{
    EXPECT_EQ(*intervalsFor("dom"), (std::vector<int>{0, 4, 7, 10}));
    EXPECT_EQ(*intervalsFor("m7b5"), (std::vector<int>{0, 3, 6, 10}));
    // Intervals beyond the octave are folded into it: the ninth, 14 semitones, becomes 2 and the
    // thirteenth, 21, becomes 9, so both sort among the lower tones.
    EXPECT_EQ(*intervalsFor("13"), (std::vector<int>{0, 2, 4, 7, 9, 10}));
    EXPECT_EQ(intervalsFor("xyz"), nullptr);
    EXPECT_EQ(preferredQualitySpelling("69"), "6/9");
    EXPECT_EQ(preferredQualitySpelling("6add9"), "6/9");
    // Major is written without a suffix, so its spelling is an empty string, unlike the missing
    // value an unknown quality gives.
    EXPECT_EQ(preferredQualitySpelling("maj"), "");
    EXPECT_EQ(preferredQualitySpelling("mmaj7"), "m(maj7)");
    EXPECT_EQ(qualityDisplayName("7sus"), "dominant seventh suspended fourth");
    EXPECT_EQ(qualityDisplayName("min"), "minor");
    EXPECT_EQ(qualityDisplayName("xyz"), std::nullopt);
    EXPECT_EQ(preferredQualitySpelling("xyz"), std::nullopt);
}

} // namespace
