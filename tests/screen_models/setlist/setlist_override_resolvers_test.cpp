/*
 * Checks how the capo, key, tempo and time signature used for playing are chosen from a setlist
 * entry, its song and the chart text. Key and tempo fall from the entry's override to the song and
 * then to the chart, passing over values that count as none. The capo goes from the override
 * straight to the chart and is held between 0 and 11, and the time signature comes from the chart
 * alone. Charts are parsed from real ChordPro text, so odd directives reach the resolvers as they
 * would from a song.
 */
#include "screen_models/setlist/setlist_override_resolvers.h"

#include "chart/chordpro/chord_pro_parser.h"
#include "screen_models/setlist/setlist_play_context.h"
#include "screens/setlist/setlist_test_records.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// Makes a set of a single entry at index 0, so the resolvers find exactly this entry as the
// current one.
SetlistPlayContext contextWith(const Song &song, const SetlistEntry &entry)
{
    return SetlistPlayContext({SetlistPlayEntry{song, entry}}, 0, {std::nullopt}, {});
}

TEST(SetlistOverrideResolvers, CapoIsTheEntrysElseTheChartsKeptWithinTheNeck)
{
    struct Case {
        const char *chart;
        std::optional<qint64> capoOverride;
        int fret;
    };
    // Numbers outside the range go to its nearest end: 14 and 40 to 11, -2 to 0. Text that is no
    // number, and a chart without the directive, give 0. An override of 0 is a real choice and
    // beats the chart's 5.
    const Case cases[] = {
        {"{capo: 14}\n", std::nullopt, 11},
        {"{capo: -2}\n", std::nullopt, 0},
        {"{capo: high}\n", std::nullopt, 0},
        {"[C]no capo\n", std::nullopt, 0},
        {"{capo: 5}\n", 3, 3},
        {"{capo: 5}\n", 0, 0},
        {"{capo: 5}\n", 40, 11},
    };
    for (const Case &c : cases) {
        const ChordProSong chart = parseChordPro(QString::fromUtf8(c.chart));
        const SetlistEntry entry = songEntry(QStringLiteral("s")).copyWith({.capoOverride = c.capoOverride});
        EXPECT_EQ(resolveCapoFret(chart, &entry), c.fret) << c.chart << " override " << c.capoOverride.value_or(-1);
        // The declared fret looks at the chart alone, so the two resolvers need to agree just
        // where the entry has no override.
        if (!c.capoOverride) {
            EXPECT_EQ(resolveDeclaredCapoFret(chart), c.fret) << c.chart;
        }
    }
}

TEST(SetlistOverrideResolvers, TimeSignatureAndBeatsPerBar)
{
    struct Case {
        const char *chart;
        const char *signature;
        int beats;
    };
    // The signature is the chart's text without the outer blanks, so "7 /8" keeps its inner one.
    // The beats are the number before the slash. "cut" has none and 99999999999 does not fit a
    // 32-bit int, so both fall back to 4, although their text is still shown.
    const Case cases[] = {
        {"[C]la\n", "4/4", 4},
        {"{time: 6/8}\n", "6/8", 6},
        {"{time: 3}\n", "3", 3},
        {"{time:  7 /8}\n", "7 /8", 7},
        {"{time: cut}\n", "cut", 4},
        {"{time: 99999999999/4}\n", "99999999999/4", 4},
    };
    for (const Case &c : cases) {
        const ChordProSong chart = parseChordPro(QString::fromUtf8(c.chart));
        EXPECT_EQ(resolveTimeSignature(chart), QString::fromUtf8(c.signature)) << c.chart;
        EXPECT_EQ(resolveBeatsPerBar(chart), c.beats) << c.chart;
    }
}

TEST(SetlistOverrideResolvers, KeyFallsFromEntryToSongToChartPassingOverBlanks)
{
    struct Case {
        std::optional<QString> keyOverride;
        std::optional<QString> songKey;
        const char *chart;
        std::optional<QString> key;
    };
    // A value of nothing but blanks is treated like a missing one: the override " " gives way to
    // the song's A, and the song's "   " to the chart's D. With a blank key in the chart too,
    // there is no key at all.
    const Case cases[] = {
        {std::nullopt, QStringLiteral("   "), "{key: D}\n", QStringLiteral("D")},
        {QStringLiteral("C"), QStringLiteral("A"), "{key: D}\n", QStringLiteral("C")},
        {QStringLiteral(" "), QStringLiteral("A"), "{key: D}\n", QStringLiteral("A")},
        {std::nullopt, std::nullopt, "{key:  }\n", std::nullopt},
        {std::nullopt, std::nullopt, "[C]la\n", std::nullopt},
    };
    for (const Case &c : cases) {
        const Song song = testSong(QStringLiteral("s"), c.songKey);
        const ChordProSong chart = parseChordPro(QString::fromUtf8(c.chart));
        const SetlistPlayContext context = contextWith(song, songEntry(song.id()).copyWith({.keyOverride = c.keyOverride}));
        EXPECT_EQ(resolveEffectiveKey(&context, song, chart), c.key) << c.chart;
    }
    const Song keyed = testSong(QStringLiteral("s"), QStringLiteral("A"));
    // Outside a set the context is null; the song's key must still win over the chart's D.
    EXPECT_EQ(resolveEffectiveKey(nullptr, keyed, parseChordPro(u"{key: D}\n")), QStringLiteral("A")) << "outside a set";
}

TEST(SetlistOverrideResolvers, TempoOfZeroOrBelowCountsAsNone)
{
    struct Case {
        std::optional<qint64> tempoOverride;
        std::optional<qint64> songTempo;
        const char *chart;
        std::optional<qint64> tempo;
    };
    // The test for a positive tempo is made at each source and not just on the final value: an
    // override of 0 falls to the song's 120, and a song tempo of 0 to the chart's 96. "96.5" is no
    // whole number and gives none instead of being rounded.
    const Case cases[] = {
        {0, std::nullopt, "{tempo: 0}\n", std::nullopt},
        {std::nullopt, std::nullopt, "{tempo: -90}\n", std::nullopt},
        {std::nullopt, std::nullopt, "{tempo: 96.5}\n", std::nullopt},
        {std::nullopt, std::nullopt, "{tempo: 96}\n", 96},
        {std::nullopt, 120, "{tempo: 96}\n", 120},
        {140, 120, "{tempo: 96}\n", 140},
        {0, 120, "{tempo: 96}\n", 120},
        {std::nullopt, 0, "{tempo: 96}\n", 96},
    };
    for (const Case &c : cases) {
        const Song song = testSong(QStringLiteral("s"), std::nullopt, c.songTempo);
        const ChordProSong chart = parseChordPro(QString::fromUtf8(c.chart));
        const SetlistPlayContext context = contextWith(song, songEntry(song.id()).copyWith({.tempoOverride = c.tempoOverride}));
        EXPECT_EQ(resolveEffectiveTempo(&context, song, chart), c.tempo)
            << c.chart << " override " << c.tempoOverride.value_or(-1) << " song " << c.songTempo.value_or(-1);
    }
}

TEST(SetlistOverrideResolvers, EffectiveSongKeyReadsOnlyTheSummary)
{
    // An empty key counts as none. The last song has its key in the chart text alone, and the
    // summary's key is not filled in from there, so the answer is none where resolveEffectiveKey
    // would find D.
    EXPECT_EQ(effectiveSongKey(testSong(QStringLiteral("s"), QStringLiteral("G")).toSummary()), QStringLiteral("G"));
    EXPECT_EQ(effectiveSongKey(testSong(QStringLiteral("s"), QString()).toSummary()), std::nullopt);
    EXPECT_EQ(effectiveSongKey(testSong(QStringLiteral("s"), std::nullopt, std::nullopt, QStringLiteral("{key: D}\n")).toSummary()),
              std::nullopt);
}

} // namespace
