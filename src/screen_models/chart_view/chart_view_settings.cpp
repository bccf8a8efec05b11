/*
 * Turns stored setting texts into the chart page's switches and its chord help instrument, and an
 * instrument back into text. Missing or unknown texts fall back to the switch's current value or
 * to guitar. The instrument state combines the stored choice, a pick made on the page and the
 * enabled set, and checks the instrument against that set after each load.
 */
#include "screen_models/chart_view/chart_view_settings.h"

#include "screen_models/chart_view/chart_text_size.h"

#include <array>
#include <utility>

namespace {

// The match is exact, so "True" or "1" leaves the value alone, as a missing key does.
void applySwitch(const QHash<QString, QString> &values, const char *key, bool &value)
{
    const auto stored = values.constFind(QString::fromLatin1(key));
    if (stored == values.constEnd())
        return;
    if (*stored == u"true")
        value = true;
    else if (*stored == u"false")
        value = false;
}

// Read in both directions, so a stored text and its instrument cannot drift apart. The four-string
// bass is stored as plain "bass".
constexpr std::array<std::pair<ChordDiagramInstrument, const char *>, 7> kStoredInstrumentValues{{
    {ChordDiagramInstrument::guitar, "guitar"},
    {ChordDiagramInstrument::piano, "piano"},
    {ChordDiagramInstrument::bass4, "bass"},
    {ChordDiagramInstrument::bass5, "bass5"},
    {ChordDiagramInstrument::bass6, "bass6"},
    {ChordDiagramInstrument::ukulele, "ukulele"},
    {ChordDiagramInstrument::ukuleleBaritone, "baritone_ukulele"},
}};

} // namespace

QStringList ChartDisplaySwitches::storedKeys()
{
    return {QString::fromLatin1(ChartTextSize::kSettingKey), QString::fromLatin1(kShowNotesKey),
            QString::fromLatin1(kChordHelpVisibleKey), QString::fromLatin1(kShowChordsKey),
            QString::fromLatin1(kShowCommentsKey)};
}

void ChartDisplaySwitches::applyStored(const QHash<QString, QString> &values)
{
    applySwitch(values, kShowChordsKey, chords);
    applySwitch(values, kShowCommentsKey, comments);
    applySwitch(values, kShowNotesKey, notes);
    applySwitch(values, kChordHelpVisibleKey, chordHelp);
}

ChordDiagramInstrument ChordHelpInstrumentState::fromStoredValue(const std::optional<QString> &value)
{
    for (const auto &[instrument, text] : kStoredInstrumentValues) {
        if (value && *value == QLatin1String(text))
            return instrument;
    }
    return ChordDiagramInstrument::guitar;
}

QString ChordHelpInstrumentState::storedValueOf(ChordDiagramInstrument instrument)
{
    for (const auto &[candidate, text] : kStoredInstrumentValues) {
        if (candidate == instrument)
            return QString::fromLatin1(text);
    }
    return QStringLiteral("guitar");
}

void ChordHelpInstrumentState::applyStored(const std::optional<QString> &instrument, const std::optional<QString> &enabled)
{
    // The set is read before keepEnabled(), which tests the instrument against it. A pick on the
    // page beats the stored instrument but still gives way when it is not enabled.
    m_enabled = parseChordDiagramInstrumentsEnabled(enabled);
    if (!m_chosen)
        m_instrument = fromStoredValue(instrument);
    keepEnabled();
}

void ChordHelpInstrumentState::reloadEnabled(const std::optional<QString> &enabled)
{
    m_enabled = parseChordDiagramInstrumentsEnabled(enabled);
    keepEnabled();
}

QString ChordHelpInstrumentState::choose(ChordDiagramInstrument instrument)
{
    m_instrument = instrument;
    // From here on applyStored() no longer takes the stored instrument, so a load that ends after
    // the pick cannot undo it.
    m_chosen = true;
    return storedValueOf(instrument);
}

std::optional<ChordDiagramInstrument> ChordHelpInstrumentState::next() const
{
    const ChordDiagramInstrument next = nextEnabledChordDiagramInstrument(m_instrument, m_enabled);
    // Getting the current instrument back means there is nothing to switch to.
    if (next == m_instrument)
        return std::nullopt;
    return next;
}

void ChordHelpInstrumentState::keepEnabled()
{
    // An empty set leaves the instrument as it is, since it has no first element to read.
    if (!m_enabled.empty() && !m_enabled.contains(m_instrument))
        m_instrument = *m_enabled.begin();
}
