#pragma once

#include <QString>
#include <array>
#include <optional>
#include <span>

// The instruments chord help draws for. The declaration order drives the enabled-instruments
// setting, the instrument buttons and cycling.
enum class ChordDiagramInstrument { guitar, piano, bass4, bass5, bass6, ukulele, ukuleleBaritone };

inline constexpr std::array<ChordDiagramInstrument, 7> kChordDiagramInstruments{
    ChordDiagramInstrument::guitar, ChordDiagramInstrument::piano,   ChordDiagramInstrument::bass4,          ChordDiagramInstrument::bass5,
    ChordDiagramInstrument::bass6,  ChordDiagramInstrument::ukulele, ChordDiagramInstrument::ukuleleBaritone};

// Two settings name the instruments, and they differ only on the four-string bass: the
// enabled-instruments list says "bass4", the current-instrument setting "bass".
QString chordDiagramInstrumentToken(ChordDiagramInstrument instrument);
std::optional<ChordDiagramInstrument> chordDiagramInstrumentFromToken(const QString &token);
QString chordHelpInstrumentToken(ChordDiagramInstrument instrument);
std::optional<ChordDiagramInstrument> chordHelpInstrumentFromToken(const QString &token);

// The tooltip of an instrument's button ("4-string bass diagrams, EADG").
QString chordDiagramInstrumentDescription(ChordDiagramInstrument instrument);
// The same with the key that cycles instruments, for assistive technology.
QString chordDiagramInstrumentTooltip(ChordDiagramInstrument instrument);

// The open strings of a bass, lowest first; none for the other instruments.
std::optional<std::span<const int>> bassTuningFor(ChordDiagramInstrument instrument);
// The bass tuning spelled with sharps ("BEADG"); none for the other instruments.
std::optional<QString> bassTuningNameFor(ChordDiagramInstrument instrument);

// "GCEA" and "DGBE", and the legend texts built on them.
extern const QString kUkuleleTuningLabel;
extern const QString kUkuleleBaritoneTuningLabel;
extern const QString kUkuleleLegendLabel;
extern const QString kUkuleleBaritoneLegendLabel;
