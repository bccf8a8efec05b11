/*
 * Holds the edits of one entry's override dialog apart from the entry itself. The constructor
 * turns the stored overrides into a key offset and a capo, the step methods move those, and the
 * text methods word them for display. The tempo stays outside as the field's raw text until
 * result() parses it and puts all three into a copy of the entry.
 */
#include "screen_models/setlist/entry_override_model.h"

#include "chart/chords/chord.h"
#include "chart/chords/transpose_offset.h"
#include "common/text.h"
#include "screen_models/setlist/setlist_override_resolvers.h"

#include <algorithm>

namespace {

// Decimal digits only: the field takes nothing else.
std::optional<qint64> decimalTempo(const QString &text)
{
    const QString trimmed = trimText(text);
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok, 10);
    return ok && !trimmed.isEmpty() ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

// The offset is worked out from m_entry and m_songKey, so both must stay declared before
// m_keyOffset.
EntryOverrideModel::EntryOverrideModel(SetlistEntry entry, const SongSummary &song)
    : m_entry(std::move(entry)), m_songKey(effectiveSongKey(song)), m_songTempo(song.tempo()),
      m_keyOffset(signedTransposeOffset(m_songKey, m_entry.keyOverride()))
{
    // A stored capo of 14 opens as 11, and result() then carries the 11.
    if (const std::optional<qint64> capo = m_entry.capoOverride())
        m_capo = std::clamp<qint64>(*capo, 0, kHighestCapoFret);
}

QString EntryOverrideModel::keyValueText() const
{
    if (!m_songKey)
        return QStringLiteral("—");
    if (m_keyOffset == 0)
        return QStringLiteral("Song default");
    return *m_songKey + QStringLiteral(" → ") + resultKey().value_or(QString());
}

QString EntryOverrideModel::keyHint() const
{
    return m_songKey ? QStringLiteral("Song default: ") + *m_songKey : QStringLiteral("Set the song's key first");
}

void EntryOverrideModel::stepKey(int delta)
{
    if (canStepKey())
        m_keyOffset += delta;
}

std::optional<QString> EntryOverrideModel::resultKey() const
{
    // Only offset 0 means no override; twelve steps up still give one.
    if (m_keyOffset == 0 || !m_songKey)
        return std::nullopt;
    return Chord::parse(*m_songKey).transpose(m_keyOffset).text();
}

QString EntryOverrideModel::capoValueText() const
{
    return m_capo ? QStringLiteral("Capo ") + QString::number(*m_capo) : QStringLiteral("Song default");
}

void EntryOverrideModel::capoUp()
{
    // The first step from the song default lands on Capo 0, not 1; at 11 a further step changes
    // nothing.
    m_capo = m_capo ? std::min(*m_capo + 1, kHighestCapoFret) : 0;
}

void EntryOverrideModel::capoDown()
{
    // Stepping down from Capo 0 returns to the song default.
    if (!m_capo || *m_capo == 0)
        m_capo.reset();
    else
        m_capo = *m_capo - 1;
}

QString EntryOverrideModel::initialTempoText() const
{
    const std::optional<qint64> tempo = m_entry.tempoOverride();
    return tempo ? QString::number(*tempo) : QString();
}

QString EntryOverrideModel::tempoHint() const
{
    return m_songTempo ? QStringLiteral("Song default: ") + QString::number(*m_songTempo) + QStringLiteral(" bpm")
                       : QStringLiteral("Leave blank for song default");
}

bool EntryOverrideModel::acceptsTempoText(const QString &text)
{
    // Text that is no number passes, because result() reads it as no tempo; "0" and "-5" parse and
    // are refused.
    const std::optional<qint64> tempo = decimalTempo(text);
    return !tempo || *tempo > 0;
}

SetlistEntry EntryOverrideModel::result(const QString &tempoText) const
{
    return m_entry.copyWith({.keyOverride = resultKey(), .tempoOverride = decimalTempo(tempoText), .capoOverride = m_capo});
}
