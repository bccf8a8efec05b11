/*
 * Pins the tables that belong to ChordDiagramInstrument: its order, its two sets of setting
 * tokens, its descriptions and its tunings. One table of expected rows drives most of the tests,
 * so a new instrument needs a row here in the matching place. The two token sets differ only for
 * the four-string bass.
 */
#include "screen_models/chords/chord_diagram_instrument.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using enum ChordDiagramInstrument;

// enabledToken is the spelling in the list of enabled instruments, and currentToken the one in the
// setting that holds the current instrument.
struct InstrumentRow {
    ChordDiagramInstrument instrument;
    const char *enabledToken;
    const char *currentToken;
    const char *description;
};

// In declaration order: the order the settings and the switch rely on.
const std::vector<InstrumentRow> kInstrumentRows{
    {guitar, "guitar", "guitar", "Guitar diagrams"},
    {piano, "piano", "piano", "Piano diagrams"},
    {bass4, "bass4", "bass", "4-string bass diagrams, EADG"},
    {bass5, "bass5", "bass5", "5-string bass diagrams, BEADG"},
    {bass6, "bass6", "bass6", "6-string bass diagrams, BEADGC"},
    {ukulele, "ukulele", "ukulele", "Ukulele diagrams, GCEA"},
    {ukuleleBaritone, "baritone_ukulele", "baritone_ukulele", "Baritone ukulele diagrams, DGBE"},
};

TEST(ChordDiagramInstrument, ListsTheInstrumentsInDeclarationOrder)
{
    // The sizes must match before the loop, which indexes both lists with the same i.
    ASSERT_EQ(kChordDiagramInstruments.size(), kInstrumentRows.size());
    for (std::size_t i = 0; i < kInstrumentRows.size(); ++i)
        EXPECT_EQ(kChordDiagramInstruments[i], kInstrumentRows[i].instrument) << i;
}

TEST(ChordDiagramInstrument, BothSettingsRoundTripTheirOwnTokens)
{
    // Both directions are checked for both settings, so a token that is written can be read back
    // as the same instrument.
    for (const InstrumentRow &row : kInstrumentRows) {
        SCOPED_TRACE(row.enabledToken);
        EXPECT_EQ(chordDiagramInstrumentToken(row.instrument), QString::fromLatin1(row.enabledToken));
        EXPECT_EQ(chordDiagramInstrumentFromToken(QString::fromLatin1(row.enabledToken)), row.instrument);
        EXPECT_EQ(chordHelpInstrumentToken(row.instrument), QString::fromLatin1(row.currentToken));
        EXPECT_EQ(chordHelpInstrumentFromToken(QString::fromLatin1(row.currentToken)), row.instrument);
    }
}

TEST(ChordDiagramInstrument, TheFourStringBassTokensDoNotCrossBetweenSettings)
{
    // The enabled list writes bass4 and the current instrument writes bass. Accepting either
    // spelling in both places would hide a value read from the wrong setting.
    EXPECT_EQ(chordDiagramInstrumentFromToken(QStringLiteral("bass")), std::nullopt);
    EXPECT_EQ(chordHelpInstrumentFromToken(QStringLiteral("bass4")), std::nullopt);
    // Matching is exact: an empty string, a capital letter or a leading space makes a token
    // unknown.
    for (const char *unknown : {"", "Guitar", " guitar", "lute"}) {
        EXPECT_EQ(chordDiagramInstrumentFromToken(QString::fromLatin1(unknown)), std::nullopt) << unknown;
        EXPECT_EQ(chordHelpInstrumentFromToken(QString::fromLatin1(unknown)), std::nullopt) << unknown;
    }
}

TEST(ChordDiagramInstrument, DescribesEachInstrumentWithItsTuning)
{
    for (const InstrumentRow &row : kInstrumentRows) {
        EXPECT_EQ(chordDiagramInstrumentDescription(row.instrument), QString::fromLatin1(row.description));
        EXPECT_EQ(chordDiagramInstrumentTooltip(row.instrument), QString::fromLatin1(row.description) + " (I)");
    }
}

TEST(ChordDiagramInstrument, GivesTuningsOnlyToTheBasses)
{
    // std::span has no equality operator, so the pitches are copied into a vector. The optional
    // stays, so that an instrument without a bass tuning compares equal to nullopt.
    const auto tuning = [](ChordDiagramInstrument instrument) {
        const std::optional<std::span<const int>> pitches = bassTuningFor(instrument);
        return pitches ? std::optional(std::vector<int>(pitches->begin(), pitches->end())) : std::nullopt;
    };
    // Tunings are pitch classes from the lowest string up, with C as 0: 4, 9, 2, 7 is E, A, D, G.
    // The five-string bass adds B (11) below, and the six-string bass also adds C (0) above.
    EXPECT_EQ(tuning(bass4), (std::vector<int>{4, 9, 2, 7}));
    EXPECT_EQ(tuning(bass5), (std::vector<int>{11, 4, 9, 2, 7}));
    EXPECT_EQ(tuning(bass6), (std::vector<int>{11, 4, 9, 2, 7, 0}));
    EXPECT_EQ(bassTuningNameFor(bass4), QStringLiteral("EADG"));
    EXPECT_EQ(bassTuningNameFor(bass5), QStringLiteral("BEADG"));
    EXPECT_EQ(bassTuningNameFor(bass6), QStringLiteral("BEADGC"));
    for (ChordDiagramInstrument other : {guitar, piano, ukulele, ukuleleBaritone}) {
        EXPECT_EQ(tuning(other), std::nullopt);
        EXPECT_EQ(bassTuningNameFor(other), std::nullopt);
    }
}

TEST(ChordDiagramInstrument, NamesTheUkuleleTunings)
{
    EXPECT_EQ(kUkuleleTuningLabel, QStringLiteral("GCEA"));
    EXPECT_EQ(kUkuleleBaritoneTuningLabel, QStringLiteral("DGBE"));
    EXPECT_EQ(kUkuleleLegendLabel, QStringLiteral("GCEA - Ukulele"));
    EXPECT_EQ(kUkuleleBaritoneLegendLabel, QStringLiteral("DGBE - Baritone Uke"));
}

} // namespace
