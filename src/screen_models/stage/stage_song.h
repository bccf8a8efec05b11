#pragma once

#include "chart/chordpro/chord_pro_song.h"
#include "records/setlist_entry.h"
#include "records/song.h"

#include <QString>
#include <optional>
#include <vector>

class SetlistPlayContext;

// The transposition and capo the chart view hands the stage when it opens it outside a set.
struct StageHandover {
    std::optional<int> transposeSteps;
    std::optional<int> capo;
};

// One song as the stage shows it: the chart as stored and as shown, and the key the shown chords
// are in.
struct StageChart {
    ChordProSong original;
    ChordProSong shown;
    int offset = 0; // the semitones the shown chart is moved by
    int capo = 0;   // 0..11
    int declaredCapo = 0;
    // The effective key (the song's key, else the chart's key directive) moved by the offset;
    // none when the song has no key at all, so the stage never names a key its chords are not in.
    std::optional<QString> shownKey;
};

// In a set the entry decides: the chart moves from the effective key to the entry's key override
// and takes the entry's capo; the handed steps and capo are ignored. Outside a set the handed steps
// (0 when only a capo was handed) and capo (0 when only steps were handed, clamped to 0..11) apply;
// with neither, the chart as stored with its own capo.
StageChart deriveStageChart(const Song &song, const std::optional<SetlistEntry> &entry, const StageHandover &handed);

// One fact of the top strip; `overridden` when the current set entry overrides that value.
struct StageFact {
    QString text;
    bool overridden = false;
    bool operator==(const StageFact &) const = default;
};

// The shown key, "Capo " and the fret when not 0, the tempo followed by " bpm" when there is one.
std::vector<StageFact> stageFacts(const StageChart &chart, const std::optional<SetlistEntry> &entry, std::optional<qint64> tempo);

// The song on stage: its row, the set entry it was entered with, and its derived chart. A changed
// row derives the chart again only when its chart text or key field changed.
class StageSong {
public:
    StageSong(const Song &song, StageHandover handed);

    const Song &song() const { return m_song; }
    const std::optional<SetlistEntry> &entry() const { return m_entry; }
    const StageChart &chart() const { return m_chart; }

    void enterSong(const Song &song, const std::optional<SetlistEntry> &entry);
    // True when the chart was derived again.
    bool applySongUpdate(const Song &row);

    // The entry's tempo override, else the song's, else the chart's.
    std::optional<qint64> effectiveTempo(const SetlistPlayContext *context) const;
    std::vector<StageFact> facts(const SetlistPlayContext *context) const;

private:
    StageHandover m_handed;
    Song m_song;
    std::optional<SetlistEntry> m_entry;
    StageChart m_chart;
};
