/*
 * Reads and writes the list of enabled instruments as setting text and finds the next one when
 * cycling. Both directions use the enabled-list tokens, so the four-string bass is "bass4" here.
 */
#include "screen_models/chords/chord_diagram_instruments_enabled.h"

#include <QStringList>

namespace {

const ChordDiagramInstrumentSet kDefaultInstruments{ChordDiagramInstrument::guitar, ChordDiagramInstrument::piano,
                                                    ChordDiagramInstrument::bass4};

} // namespace

ChordDiagramInstrumentSet parseChordDiagramInstrumentsEnabled(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return kDefaultInstruments;
    ChordDiagramInstrumentSet instruments;
    for (const QString &piece : text->split(QLatin1Char(','))) {
        if (const std::optional<ChordDiagramInstrument> instrument = chordDiagramInstrumentFromToken(piece))
            instruments.insert(*instrument);
    }
    // "piano,xyz,piano" gives {piano}, while "xyz" leaves the set empty and falls back to the
    // default.
    return instruments.empty() ? kDefaultInstruments : instruments;
}

QString serializeChordDiagramInstrumentsEnabled(const ChordDiagramInstrumentSet &instruments)
{
    QStringList tokens;
    for (ChordDiagramInstrument instrument : instruments)
        tokens.append(chordDiagramInstrumentToken(instrument));
    return tokens.join(QLatin1Char(','));
}

ChordDiagramInstrument nextEnabledChordDiagramInstrument(ChordDiagramInstrument current, const ChordDiagramInstrumentSet &enabled)
{
    const std::size_t count = kChordDiagramInstruments.size();
    const auto place = static_cast<std::size_t>(current);
    // Starting at 1 and ending at count tests the current instrument last: from ukuleleBaritone,
    // place 6, step 1 gives 7 % 7 = 0, guitar.
    for (std::size_t step = 1; step <= count; ++step) {
        const ChordDiagramInstrument candidate = kChordDiagramInstruments[(place + step) % count];
        if (enabled.contains(candidate))
            return candidate;
    }
    return current;
}
