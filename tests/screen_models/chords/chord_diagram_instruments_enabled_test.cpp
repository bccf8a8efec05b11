/*
 * Covers the set of enabled chord diagram instruments as comma-separated text and as the ring that
 * the instrument switch walks through. Parsing drops pieces it does not know and falls back to a
 * default set when none are left; serialising writes the tokens in declaration order. Stepping
 * follows that same order and wraps at its end.
 */
#include "screen_models/chords/chord_diagram_instruments_enabled.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

using enum ChordDiagramInstrument;
using Set = ChordDiagramInstrumentSet;

const Set kDefault{guitar, piano, bass4};

TEST(ChordDiagramInstrumentsEnabled, ParsesExactTokensAndFallsBackToTheDefault)
{
    struct Row {
        std::optional<QString> text;
        Set parsed;
    };
    // The fallback applies to the whole text, not to single pieces: "lute" alone gives the
    // default, while "baritone_ukulele,lute,bass6" just loses the lute. Repeated tokens collapse,
    // since the result is a set.
    const std::vector<Row> rows{
        {std::nullopt, kDefault},
        {QString(), kDefault},
        {QStringLiteral("lute"), kDefault},
        {QStringLiteral("piano,ukulele"), {piano, ukulele}},
        {QStringLiteral("ukulele,piano,ukulele"), {piano, ukulele}},
        {QStringLiteral("baritone_ukulele,lute,bass6"), {bass6, ukuleleBaritone}},
        // Pieces are compared exactly: no trimming, no case folding.
        {QStringLiteral(" piano"), kDefault},
        {QStringLiteral("piano "), kDefault},
        {QStringLiteral("Piano"), kDefault},
        {QStringLiteral("piano, ukulele"), {piano}},
        // The current-instrument setting's spelling of the four-string bass is not this setting's.
        {QStringLiteral("bass"), kDefault},
        {QStringLiteral(","), kDefault},
        {QStringLiteral("guitar,piano,bass4,bass5,bass6,ukulele,baritone_ukulele"),
         {guitar, piano, bass4, bass5, bass6, ukulele, ukuleleBaritone}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(parseChordDiagramInstrumentsEnabled(row.text), row.parsed) << row.text.value_or("(none)").toStdString();
}

TEST(ChordDiagramInstrumentsEnabled, SerialisesInDeclarationOrder)
{
    EXPECT_EQ(serializeChordDiagramInstrumentsEnabled({ukuleleBaritone, guitar}), QStringLiteral("guitar,baritone_ukulele"));
    // An empty set becomes an empty string, which parsing reads as the default set. It therefore
    // cannot make the round trip and is absent from the loop below.
    EXPECT_EQ(serializeChordDiagramInstrumentsEnabled({}), QString());
    EXPECT_EQ(serializeChordDiagramInstrumentsEnabled(kDefault), QStringLiteral("guitar,piano,bass4"));
    for (const Set &set : {Set{piano}, Set{bass5, ukulele}, Set{guitar, piano, bass4, bass5, bass6, ukulele, ukuleleBaritone}})
        EXPECT_EQ(parseChordDiagramInstrumentsEnabled(serializeChordDiagramInstrumentsEnabled(set)), set);
}

TEST(ChordDiagramInstrumentsEnabled, NextEnabledWrapsAndEndsWithTheCurrentInstrument)
{
    struct Row {
        ChordDiagramInstrument current;
        Set enabled;
        ChordDiagramInstrument next;
    };
    // The search starts after the current instrument and reaches that one last: bass4 wraps to
    // guitar, and piano alone yields piano. With nothing enabled the current instrument is
    // returned, so there is always a result.
    const std::vector<Row> rows{
        {ukuleleBaritone, {guitar, bass5}, guitar},
        {piano, {piano}, piano},
        {guitar, {}, guitar},
        {guitar, {guitar, piano, bass4}, piano},
        {bass4, {guitar, piano, bass4}, guitar},
        {piano, {guitar, bass6}, bass6},
        // A current instrument that is not enabled still moves on to the next enabled one.
        {bass5, {guitar, piano}, guitar},
        {ukulele, {bass4}, bass4},
    };
    for (const Row &row : rows)
        EXPECT_EQ(nextEnabledChordDiagramInstrument(row.current, row.enabled), row.next)
            << static_cast<int>(row.current) << " in " << serializeChordDiagramInstrumentsEnabled(row.enabled).toStdString();
}

} // namespace
