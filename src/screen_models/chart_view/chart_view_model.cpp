/*
 * Keeps a parsed chart as stored beside a transposed copy, and derives the key, duration and set
 * override texts from them. Entering or updating a song reparses its text, moves the copy by the
 * current steps, settles the capo and then rebuilds the chord help list. Stepping the key or capo
 * changes just that state and rebuilds the list again. The stored parse is never transposed, so
 * the declared capo and the untransposed key can be read from it at any time.
 */
#include "screen_models/chart_view/chart_view_model.h"

#include "chart/chordpro/chord_pro_parser.h"
#include "chart/chordpro/displayed_chords.h"
#include "chart/chords/transpose_offset.h"
#include "common/text.h"
#include "screen_models/setlist/setlist_override_resolvers.h"

#include <algorithm>

namespace {

constexpr int kMaxCapoFret = 11;
constexpr qint64 kSecondsPerMinute = 60;

std::optional<QString> nonBlank(const std::optional<QString> &text)
{
    if (!text || isWhiteSpaceOnly(*text))
        return std::nullopt;
    return text;
}

} // namespace

QString signedStepsText(int steps)
{
    return steps > 0 ? QStringLiteral("+%1").arg(steps) : QString::number(steps);
}

ChartViewModel::ChartViewModel(const Song &song) : m_song(song)
{
    enterSong(song, std::nullopt);
}

int ChartViewModel::declaredCapo() const
{
    return resolveDeclaredCapoFret(m_originalParsed);
}

// The chart must be parsed before the steps are worked out, because effectiveKey() reads both
// m_song and m_originalParsed. Without an entry or a key override, the resolver gets no target
// key.
void ChartViewModel::enterSong(const Song &song, const std::optional<SetlistEntry> &entry)
{
    m_song = song;
    m_originalParsed = parseChordPro(song.chordproBody());
    m_transposeSteps = signedTransposeOffset(effectiveKey(), entry ? entry->keyOverride() : std::nullopt);
    m_parsed = m_originalParsed.transpose(m_transposeSteps);
    m_capoChanged = entry && entry->capoOverride().has_value();
    m_capo = resolveCapoFret(m_originalParsed, entry ? &*entry : nullptr);
    recomputeChordHelp();
}

void ChartViewModel::applySongUpdate(const Song &row)
{
    m_song = row;
    m_originalParsed = parseChordPro(row.chordproBody());
    m_parsed = m_originalParsed.transpose(m_transposeSteps);
    // A capo set on the page or by the set outlives the update; otherwise an edit of the declared
    // capo shows at once.
    if (!m_capoChanged)
        m_capo = declaredCapo();
    recomputeChordHelp();
}

void ChartViewModel::applySavedSong(const Song &saved)
{
    // Both fields are cleared first because applySongUpdate() reads them: left over steps would
    // move the saved chords a second time.
    m_transposeSteps = 0;
    m_capoChanged = false;
    applySongUpdate(saved);
}

void ChartViewModel::transpose(int delta)
{
    m_transposeSteps += delta;
    m_parsed = m_parsed.transpose(delta);
    recomputeChordHelp();
}

void ChartViewModel::changeCapo(int delta)
{
    // Set even when the clamp leaves the capo as it was, so a later song update no longer resets
    // it. From capo 10, a delta of 3 gives 11.
    m_capoChanged = true;
    m_capo = std::clamp(m_capo + delta, 0, kMaxCapoFret);
    recomputeChordHelp();
}

std::optional<QString> ChartViewModel::effectiveKey() const
{
    // The null entry leaves the set's override out, so steps are counted from the song's own key.
    return resolveEffectiveKey(nullptr, m_song, m_originalParsed);
}

std::optional<QString> ChartViewModel::transposedKey() const
{
    const std::optional<QString> key = effectiveKey();
    if (!key || m_transposeSteps == 0)
        return key;
    const Chord chord = Chord::parse(*key);
    return chord.isRawText() ? key : std::optional<QString>(chord.transpose(m_transposeSteps).text());
}

bool ChartViewModel::transposeCapoDirty() const
{
    return m_transposeSteps != 0 || m_capo != declaredCapo();
}

SetlistEntry ChartViewModel::overrideEntry(const SetlistEntry &current) const
{
    std::optional<QString> keyOverride;
    if (m_transposeSteps != 0 && effectiveKey())
        keyOverride = Chord::parse(*effectiveKey()).transpose(m_transposeSteps).text();
    std::optional<qint64> capoOverride;
    // Capo 0 is a real override: with a declared capo of 2 and the page at 0, the entry stores 0,
    // not none.
    if (m_capo != declaredCapo())
        capoOverride = m_capo;
    return SetlistEntry({current.songId(), current.order(), keyOverride, current.tempoOverride(), capoOverride});
}

std::optional<QString> ChartViewModel::keyDisplay() const
{
    const std::optional<QString> key = nonBlank(effectiveKey());
    if (!key)
        return std::nullopt;
    const QString plain = QStringLiteral("Key ") + *key;
    if (m_transposeSteps == 0 || Chord::parse(*key).isRawText())
        return plain;
    return plain + QStringLiteral(" → ") + *transposedKey() + QStringLiteral(" (") + signedStepsText(m_transposeSteps)
           + QStringLiteral(")");
}

std::optional<QString> ChartViewModel::effectiveDuration() const
{
    if (const std::optional<qint64> seconds = m_song.durationSeconds()) {
        // Minutes are not split into hours and seconds are padded to two digits: 185 gives "3:05",
        // 3725 gives "62:05".
        return QStringLiteral("%1:%2").arg(*seconds / kSecondsPerMinute).arg(*seconds % kSecondsPerMinute, 2, 10, QLatin1Char('0'));
    }
    const auto metadata = m_originalParsed.metadata();
    const auto duration = metadata.constFind(QStringLiteral("duration"));
    if (duration == metadata.constEnd())
        return std::nullopt;
    return *duration;
}

void ChartViewModel::recomputeChordHelp()
{
    // Reads m_parsed and m_capo, so callers run it after changing either.
    m_chordHelpChords = uniqueDisplayedChords(m_parsed, m_capo, declaredCapo());
}
