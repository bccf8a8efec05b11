#pragma once

#include "records/setlist_entry.h"
#include "records/song_summary.h"

#include <QString>
#include <optional>

// The state of the override dialog of one song entry: a key offset from the song's key (unbounded
// steps, shown as the transposed key), a capo override stepping song default, Capo 0 ... Capo 11,
// and the tempo field's text.
class EntryOverrideModel {
public:
    static constexpr qint64 kHighestCapoFret = 11;

    EntryOverrideModel(SetlistEntry entry, const SongSummary &song);

    const std::optional<QString> &songKey() const { return m_songKey; }
    int keyOffset() const { return m_keyOffset; }
    // "—" without a song key, "Song default" at offset 0, else the song's key, " → " and the result.
    QString keyValueText() const;
    // "Set the song's key first", else "Song default: " and the song's key.
    QString keyHint() const;
    bool canStepKey() const { return m_songKey.has_value(); }
    void stepKey(int delta);
    // The song's key moved by the offset; none at offset 0 or without a song key.
    std::optional<QString> resultKey() const;

    const std::optional<qint64> &capoOverride() const { return m_capo; }
    // "Song default", else "Capo " and the fret.
    QString capoValueText() const;
    bool canCapoDown() const { return m_capo.has_value(); }
    bool canCapoUp() const { return !m_capo || *m_capo < kHighestCapoFret; }
    void capoUp();
    void capoDown();

    // The field's first text: the entry's tempo override, or empty.
    QString initialTempoText() const;
    // "Song default: " and the song's tempo and " bpm", else "Leave blank for song default".
    QString tempoHint() const;
    // Save stays off while the field holds a tempo of 0, which no metronome can run on.
    static bool acceptsTempoText(const QString &text);
    // The entry with the dialog's key, capo and tempo (the field read as a decimal integer, none
    // when empty or no number); song id and order unchanged.
    SetlistEntry result(const QString &tempoText) const;

private:
    SetlistEntry m_entry;
    std::optional<QString> m_songKey;
    std::optional<qint64> m_songTempo;
    int m_keyOffset;
    std::optional<qint64> m_capo;
};
