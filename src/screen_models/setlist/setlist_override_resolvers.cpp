/*
 * Settles the key, tempo, capo and meter a song is played with by trying sources in turn. Key and
 * tempo go through the set entry, the song and the chart; capo skips the song, and the time
 * signature comes from the chart alone. Key and tempo values are filtered at each source, so an
 * unusable one passes the choice on instead of ending it.
 */
#include "screen_models/setlist/setlist_override_resolvers.h"

#include "chart/chordpro/chord_pro_song.h"
#include "common/text.h"
#include "screen_models/metronome/beat_clock.h"
#include "screen_models/setlist/setlist_play_context.h"

#include <algorithm>

namespace {

constexpr qint64 kHighestCapoFret = 11;

std::optional<QString> blankToNull(const std::optional<QString> &text)
{
    // Only tests for blankness; the text that passes is returned with its surrounding spaces.
    if (!text || isWhiteSpaceOnly(*text))
        return std::nullopt;
    return text;
}

std::optional<QString> chartDirective(const ChordProSong &chart, const QString &name)
{
    // Held in a local so that the iterator stays valid until its value is copied out.
    const QMap<QString, QString> metadata = chart.metadata();
    const auto it = metadata.constFind(name);
    // A directive that is present but empty comes back as an empty string, not as none.
    if (it == metadata.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<qint64> directiveInteger(const ChordProSong &chart, const QString &name)
{
    const std::optional<QString> text = chartDirective(chart, name);
    return text ? parseIntText(*text) : std::nullopt;
}

std::optional<qint64> positiveTempo(std::optional<qint64> tempo)
{
    return tempo && *tempo > 0 ? tempo : std::nullopt;
}

} // namespace

std::optional<QString> effectiveSongKey(const SongSummary &summary)
{
    const std::optional<QString> &key = summary.songKey();
    return key && !key->isEmpty() ? key : std::nullopt;
}

std::optional<QString> resolveEffectiveKey(const SetlistPlayContext *context, const Song &song, const ChordProSong &chart)
{
    // A null context means there is no override to ask. An override of spaces with a song key of
    // "G" gives "G".
    if (context)
        if (std::optional<QString> key = blankToNull(context->current().entry.keyOverride()))
            return key;
    if (std::optional<QString> key = blankToNull(song.songKey()))
        return key;
    return blankToNull(chartDirective(chart, QStringLiteral("key")));
}

std::optional<qint64> resolveEffectiveTempo(const SetlistPlayContext *context, const Song &song, const ChordProSong &chart)
{
    // With an override of 0, no song tempo and a chart tempo of 120, the result is 120.
    if (context)
        if (std::optional<qint64> tempo = positiveTempo(context->current().entry.tempoOverride()))
            return tempo;
    if (std::optional<qint64> tempo = positiveTempo(song.tempo()))
        return tempo;
    return positiveTempo(directiveInteger(chart, QStringLiteral("tempo")));
}

int resolveCapoFret(const ChordProSong &chart, const SetlistEntry *entry)
{
    std::optional<qint64> fret = entry ? entry->capoOverride() : std::nullopt;
    // An override of 0 counts as set, so it beats a chart capo of 3.
    if (!fret)
        fret = directiveInteger(chart, QStringLiteral("capo"));
    // Clamped while still 64 bits wide, so a huge number becomes 11 rather than wrapping when
    // narrowed to int.
    return static_cast<int>(std::clamp<qint64>(fret.value_or(0), 0, kHighestCapoFret));
}

int resolveDeclaredCapoFret(const ChordProSong &chart)
{
    return resolveCapoFret(chart, nullptr);
}

QString resolveTimeSignature(const ChordProSong &chart)
{
    // The default stands in only for a missing directive; an empty one is returned as it is.
    return chartDirective(chart, QStringLiteral("time")).value_or(QStringLiteral("4/4"));
}

int resolveBeatsPerBar(const ChordProSong &chart)
{
    return beatsPerBarFromTimeSignature(resolveTimeSignature(chart));
}
