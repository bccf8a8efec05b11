/*
 * Works out how a song is shown on stage: which key its chords are moved to, by how many
 * semitones, and with which capo. Each derivation parses the stored chart, picks the offset and
 * capo from the set entry or the handed values, and transposes a fresh copy. The song object keeps
 * the row, the entry and the result together, and reads the tempo on demand instead of storing it.
 */
#include "screen_models/stage/stage_song.h"

#include "chart/chordpro/chord_pro_parser.h"
#include "chart/chords/chord.h"
#include "chart/chords/transpose_offset.h"
#include "common/text.h"
#include "screen_models/setlist/setlist_override_resolvers.h"

#include <algorithm>

namespace {

constexpr int kMaxCapoFret = 11;

// A key of spaces counts as no key, so a blank override neither moves the chart nor marks the key
// as overridden.
std::optional<QString> nonBlankKey(const std::optional<QString> &key)
{
    if (!key || isWhiteSpaceOnly(*key))
        return std::nullopt;
    return key->trimmed();
}

// Transposes the key as if it were a chord, so "A" moved by 2 reads "B"; text that is no chord
// comes back unchanged.
std::optional<QString> movedKey(const std::optional<QString> &key, int offset)
{
    if (!key || offset == 0)
        return key;
    const Chord chord = Chord::parse(*key);
    return chord.isRawText() ? key : std::optional<QString>(chord.transpose(offset).text());
}

} // namespace

StageChart deriveStageChart(const Song &song, const std::optional<SetlistEntry> &entry, const StageHandover &handed)
{
    StageChart chart;
    chart.original = parseChordPro(song.chordproBody());
    chart.declaredCapo = resolveDeclaredCapoFret(chart.original);
    const std::optional<QString> effectiveKey = nonBlankKey(resolveEffectiveKey(nullptr, song, chart.original));
    if (!entry && (handed.transposeSteps || handed.capo)) {
        chart.offset = handed.transposeSteps.value_or(0);
        // A handed capo of 14 becomes 11 and one of -1 becomes 0.
        chart.capo = std::clamp(handed.capo.value_or(0), 0, kMaxCapoFret);
        chart.shownKey = movedKey(effectiveKey, chart.offset);
    } else {
        const std::optional<QString> target = entry ? nonBlankKey(entry->keyOverride()) : std::nullopt;
        chart.offset = signedTransposeOffset(effectiveKey, target);
        chart.capo = resolveCapoFret(chart.original, entry ? &*entry : nullptr);
        // The override names the moved key as the set spells it.
        chart.shownKey = chart.offset != 0 ? target : effectiveKey;
    }
    // Moved from the stored chart, not from the one last shown, so deriving again does not add
    // offsets up.
    chart.shown = chart.original.transpose(chart.offset);
    return chart;
}

std::vector<StageFact> stageFacts(const StageChart &chart, const std::optional<SetlistEntry> &entry, std::optional<qint64> tempo)
{
    std::vector<StageFact> facts;
    // The mark depends on whether the entry carries an override, not on whether it differs from
    // the song's own value.
    if (chart.shownKey)
        facts.push_back({*chart.shownKey, entry && nonBlankKey(entry->keyOverride()).has_value()});
    if (chart.capo != 0)
        facts.push_back({QStringLiteral("Capo ") + QString::number(chart.capo), entry && entry->capoOverride().has_value()});
    if (tempo)
        facts.push_back({QString::number(*tempo) + QStringLiteral(" bpm"), entry && entry->tempoOverride().has_value()});
    return facts;
}

StageSong::StageSong(const Song &song, StageHandover handed) : m_handed(handed), m_song(song)
{
    enterSong(song, std::nullopt);
}

void StageSong::enterSong(const Song &song, const std::optional<SetlistEntry> &entry)
{
    m_song = song;
    m_entry = entry;
    m_chart = deriveStageChart(song, entry, m_handed);
}

bool StageSong::applySongUpdate(const Song &row)
{
    // Must be compared before the row is replaced. Other fields need no new chart: a changed
    // tempo, for example, is read from the new row at the next call.
    const bool rederive = row.chordproBody() != m_song.chordproBody() || row.songKey() != m_song.songKey();
    m_song = row;
    if (rederive)
        m_chart = deriveStageChart(row, m_entry, m_handed);
    return rederive;
}

std::optional<qint64> StageSong::effectiveTempo(const SetlistPlayContext *context) const
{
    return resolveEffectiveTempo(context, m_song, m_chart.original);
}

std::vector<StageFact> StageSong::facts(const SetlistPlayContext *context) const
{
    return stageFacts(m_chart, m_entry, effectiveTempo(context));
}
