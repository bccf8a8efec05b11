/*
 * Turns an instrument into its setting tokens, button texts and bass tuning, and a token back into
 * its instrument. Both settings share one table, read by index in one direction and searched by
 * column in the other. The bass descriptions spell the tuning that bassTuningFor returns, while
 * the ukulele ones reuse the label constants, which are built during static initialisation.
 */
#include "screen_models/chords/chord_diagram_instrument.h"

#include "chart/chords/tunings.h"

namespace {

struct InstrumentTexts {
    ChordDiagramInstrument instrument;
    QStringView enabledToken;
    QStringView currentToken;
};

// The two settings' tokens side by side, so that a new instrument cannot get one without the other.
constexpr std::array<InstrumentTexts, 7> kTokens{{
    {ChordDiagramInstrument::guitar, u"guitar", u"guitar"},
    {ChordDiagramInstrument::piano, u"piano", u"piano"},
    {ChordDiagramInstrument::bass4, u"bass4", u"bass"},
    {ChordDiagramInstrument::bass5, u"bass5", u"bass5"},
    {ChordDiagramInstrument::bass6, u"bass6", u"bass6"},
    {ChordDiagramInstrument::ukulele, u"ukulele", u"ukulele"},
    {ChordDiagramInstrument::ukuleleBaritone, u"baritone_ukulele", u"baritone_ukulele"},
}};

// The enum value is the row number, so the table must keep the enum's declaration order: bass4 has
// the value 2 and reads the third row. An added instrument needs its row at the same place.
const InstrumentTexts &textsOf(ChordDiagramInstrument instrument)
{
    return kTokens[static_cast<std::size_t>(instrument)];
}

// The field is a pointer to member that selects the token column, so "bass" finds bass4 in the
// current column and nothing in the enabled one.
template<typename Field>
std::optional<ChordDiagramInstrument> instrumentWithToken(const QString &token, Field field)
{
    for (const InstrumentTexts &texts : kTokens) {
        if (texts.*field == token)
            return texts.instrument;
    }
    return std::nullopt;
}

} // namespace

// The two legend labels below are built from these strings, and constants in one file are
// initialised from top to bottom, so the tunings must stay above them.
const QString kUkuleleTuningLabel = spellTuning(kStandardUkuleleTuning);
const QString kUkuleleBaritoneTuningLabel = spellTuning(kBaritoneUkuleleTuning);
const QString kUkuleleLegendLabel = kUkuleleTuningLabel + QStringLiteral(" - Ukulele");
const QString kUkuleleBaritoneLegendLabel = kUkuleleBaritoneTuningLabel + QStringLiteral(" - Baritone Uke");

QString chordDiagramInstrumentToken(ChordDiagramInstrument instrument)
{
    return textsOf(instrument).enabledToken.toString();
}

std::optional<ChordDiagramInstrument> chordDiagramInstrumentFromToken(const QString &token)
{
    return instrumentWithToken(token, &InstrumentTexts::enabledToken);
}

QString chordHelpInstrumentToken(ChordDiagramInstrument instrument)
{
    return textsOf(instrument).currentToken.toString();
}

std::optional<ChordDiagramInstrument> chordHelpInstrumentFromToken(const QString &token)
{
    return instrumentWithToken(token, &InstrumentTexts::currentToken);
}

QString chordDiagramInstrumentDescription(ChordDiagramInstrument instrument)
{
    switch (instrument) {
    case ChordDiagramInstrument::guitar: return QStringLiteral("Guitar diagrams");
    case ChordDiagramInstrument::piano: return QStringLiteral("Piano diagrams");
    // The dereference needs bassTuningNameFor to hold a value, which it does for the three basses
    // because bassTuningFor lists each of them.
    case ChordDiagramInstrument::bass4: return QStringLiteral("4-string bass diagrams, ") + *bassTuningNameFor(instrument);
    case ChordDiagramInstrument::bass5: return QStringLiteral("5-string bass diagrams, ") + *bassTuningNameFor(instrument);
    case ChordDiagramInstrument::bass6: return QStringLiteral("6-string bass diagrams, ") + *bassTuningNameFor(instrument);
    case ChordDiagramInstrument::ukulele: return QStringLiteral("Ukulele diagrams, ") + kUkuleleTuningLabel;
    case ChordDiagramInstrument::ukuleleBaritone: return QStringLiteral("Baritone ukulele diagrams, ") + kUkuleleBaritoneTuningLabel;
    }
    // Only a value outside the enum gets here.
    return {};
}

QString chordDiagramInstrumentTooltip(ChordDiagramInstrument instrument)
{
    return chordDiagramInstrumentDescription(instrument) + QStringLiteral(" (I)");
}

std::optional<std::span<const int>> bassTuningFor(ChordDiagramInstrument instrument)
{
    switch (instrument) {
    case ChordDiagramInstrument::bass4: return kFourStringBassTuning;
    case ChordDiagramInstrument::bass5: return kFiveStringBassTuning;
    case ChordDiagramInstrument::bass6: return kSixStringBassTuning;
    default: return std::nullopt;
    }
}

std::optional<QString> bassTuningNameFor(ChordDiagramInstrument instrument)
{
    const std::optional<std::span<const int>> tuning = bassTuningFor(instrument);
    if (!tuning)
        return std::nullopt;
    return spellTuning(*tuning);
}
