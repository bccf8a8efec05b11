#pragma once

#include "chart/chordpro/chord_pro_song.h"
#include "chart/chords/chord.h"
#include "records/setlist_entry.h"
#include "records/song.h"

#include <QString>
#include <optional>
#include <vector>

// The song a chart page shows and how it is shown: transposed by a number of steps and played
// with a capo. Plain state; the page applies it and writes back what the model hands out.
class ChartViewModel {
public:
    // Enters the song outside a set.
    explicit ChartViewModel(const Song &song);

    const Song &song() const { return m_song; }
    // The stored chart text parsed, untransposed.
    const ChordProSong &storedChart() const { return m_originalParsed; }
    // The stored chart moved by the transpose steps.
    const ChordProSong &displayedChart() const { return m_parsed; }
    int transposeSteps() const { return m_transposeSteps; }
    int capo() const { return m_capo; }
    bool capoChanged() const { return m_capoChanged; }
    int declaredCapo() const;
    // The distinct chords as displayed with the capo.
    const std::vector<Chord> &chordHelpChords() const { return m_chordHelpChords; }

    // Shows the song; a set entry's key override becomes the steps (from the song's key, folded
    // into -5..+6) and its capo override the capo.
    void enterSong(const Song &song, const std::optional<SetlistEntry> &entry);
    // A changed row of the same song: the steps survive; the capo follows the chart's declared one
    // unless it was set on this page or by the set.
    void applySongUpdate(const Song &row);
    // After a save of the steps and capo: shows the saved chart untransposed with its own capo.
    void applySavedSong(const Song &saved);

    // Steps are unbounded; the capo stays within 0..11.
    void transpose(int delta);
    void changeCapo(int delta);

    // The song's key, else the chart's "key" directive; none when blank.
    std::optional<QString> effectiveKey() const;
    // The effective key moved by the steps; the key as it is when it has no root or no steps.
    std::optional<QString> transposedKey() const;
    // The steps or the capo differ from what the chart stores.
    bool transposeCapoDirty() const;

    // The set entry that remembers this page's key and capo: a key override only with steps and a
    // key, a capo override only when it differs from the chart's declared capo.
    SetlistEntry overrideEntry(const SetlistEntry &current) const;

    // "Key G → A (+2)" with steps, "Key G" without; none without a key.
    std::optional<QString> keyDisplay() const;
    // "3:35" from the duration seconds, else the chart's "duration" directive as written.
    std::optional<QString> effectiveDuration() const;

private:
    void recomputeChordHelp();

    Song m_song;
    ChordProSong m_originalParsed;
    ChordProSong m_parsed;
    int m_transposeSteps = 0;
    int m_capo = 0;
    bool m_capoChanged = false;
    std::vector<Chord> m_chordHelpChords;
};

// "+3" for positive steps, else the number as written ("0", "-2").
QString signedStepsText(int steps);
