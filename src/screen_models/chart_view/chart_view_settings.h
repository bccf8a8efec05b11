#pragma once

#include "screen_models/chords/chord_diagram_instruments_enabled.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// The chart page's display switches and the keys they are stored under ("true" / "false").
struct ChartDisplaySwitches {
    static constexpr auto kShowChordsKey = "show_chords";
    static constexpr auto kShowCommentsKey = "show_comments";
    static constexpr auto kShowNotesKey = "show_notes";
    static constexpr auto kChordHelpVisibleKey = "chord_help_visible";

    bool chords = true;
    bool comments = true;
    bool notes = true;
    bool chordHelp = false;

    bool operator==(const ChartDisplaySwitches &) const = default;

    // The keys read together when the page opens (the text size's among them).
    static QStringList storedKeys();
    // Each switch takes "true" or "false" as stored and keeps its value for anything else.
    void applyStored(const QHash<QString, QString> &values);
};

// Which instrument the chord help draws, among those the settings enable.
class ChordHelpInstrumentState {
public:
    static constexpr auto kInstrumentKey = "chord_help_instrument";
    static constexpr auto kEnabledKey = "chord_help_instruments_enabled";

    ChordDiagramInstrument instrument() const { return m_instrument; }
    const ChordDiagramInstrumentSet &enabled() const { return m_enabled; }

    // The stored instrument (unless one was picked on the page) and the enabled set; an instrument
    // that is not enabled gives way to the set's first.
    void applyStored(const std::optional<QString> &instrument, const std::optional<QString> &enabled);
    // After the settings dialog: only the enabled set is read again.
    void reloadEnabled(const std::optional<QString> &enabled);
    // The user's pick; answers the text to store under the instrument key.
    QString choose(ChordDiagramInstrument instrument);
    // The next enabled instrument, or none when it is the current one.
    std::optional<ChordDiagramInstrument> next() const;

    // "piano", "bass" (the 4-string bass), "bass5", "bass6", "ukulele", "baritone_ukulele"; guitar
    // for anything else.
    static ChordDiagramInstrument fromStoredValue(const std::optional<QString> &value);
    static QString storedValueOf(ChordDiagramInstrument instrument);

private:
    void keepEnabled();

    ChordDiagramInstrument m_instrument = ChordDiagramInstrument::guitar;
    ChordDiagramInstrumentSet m_enabled = parseChordDiagramInstrumentsEnabled(std::nullopt);
    bool m_chosen = false;
};
