/*
 * Builds the metadata parts of a set entry in the fixed order key, capo, tempo. An entry's
 * override wins over the song's own value and is flagged as overridden; a part without a value
 * adds no segment, so the result may be empty.
 */
#include "screen_models/setlist/entry_metadata_line.h"

#include "screen_models/setlist/setlist_override_resolvers.h"

namespace {

QString bpm(qint64 tempo)
{
    return QString::number(tempo) + QStringLiteral(" bpm");
}

} // namespace

std::vector<EntryMetadataSegment> entryMetadataSegments(const SongSummary &song, const SetlistEntry &entry)
{
    std::vector<EntryMetadataSegment> segments;
    const std::optional<QString> songKey = effectiveSongKey(song);
    const std::optional<QString> &keyOverride = entry.keyOverride();
    if (keyOverride && !keyOverride->isEmpty())
        segments.push_back({songKey ? *songKey + QStringLiteral(" → ") + *keyOverride : *keyOverride, true});
    else if (songKey)
        segments.push_back({*songKey, false});
    // Only presence is tested, so an override of 0 shows as "Capo 0".
    if (const std::optional<qint64> capo = entry.capoOverride())
        segments.push_back({QStringLiteral("Capo ") + QString::number(*capo), true});
    // An override of 0 falls through to the song's tempo.
    const std::optional<qint64> tempoOverride = entry.tempoOverride();
    if (tempoOverride && *tempoOverride > 0)
        segments.push_back({bpm(*tempoOverride), true});
    else if (song.tempo() && *song.tempo() > 0)
        segments.push_back({bpm(*song.tempo()), false});
    return segments;
}
