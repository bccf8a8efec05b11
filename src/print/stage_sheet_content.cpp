/*
 * Turns setlist entries into the rows of the stage sheet and formats their times. One pass over
 * the sorted entries numbers the songs and sums a SetPart, which a break reports and resets and a
 * last subtotal closes, while the totals of the whole set run on. Row heights are defined here as
 * multiples of the font size, for both pagination and drawing.
 */
#include "print/overloaded.h"
#include "print/stage_sheet_content.h"

#include <algorithm>

namespace {

// Sums since the last break or the start. The song count tells a part without songs, whose
// subtotal is hidden, from one that lasts 0 seconds.
struct SetPart {
    qint64 seconds = 0;
    bool hasUnknown = false;
    int songs = 0;
};

} // namespace

// The page drawing repeats these factors as its box heights, so both must change together. A song
// at size 20 takes 29 points.
double stageSheetItemHeight(const StageSheetItem &item, double s)
{
    return std::visit(Overloaded{[&](const StageSheetSong &) { return 1.45 * s; },
                                 [&](const StageSheetBreak &) { return 1.6 * s; },
                                 [&](const StageSheetSubtotal &) { return 1.1 * s; }},
                      item);
}

StageSheetContent buildStageSheetContent(const std::vector<SetlistEntry> &entries, const QString &setlistName,
                                         const std::map<QString, SongSummary> &songsById)
{
    // The caller's list stays as it is, and entries with equal order keep their given sequence.
    std::vector<SetlistEntry> sorted = entries;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const SetlistEntry &a, const SetlistEntry &b) { return a.order() < b.order(); });
    StageSheetContent content{setlistName, {}, 0, 0};
    int number = 0;
    SetPart part;
    for (const SetlistEntry &entry : sorted) {
        if (entry.songId().startsWith(QStringLiteral("break:"))) {
            // The label is what follows the six characters of the prefix: "break:Pause" gives
            // "Pause".
            content.items.emplace_back(StageSheetBreak{entry.songId().mid(6), part.seconds, part.hasUnknown, part.songs > 0});
            part = SetPart{};
            continue;
        }
        const auto found = songsById.find(entry.songId());
        if (found == songsById.end())
            continue;
        const SongSummary &song = found->second;
        // Songs of 200 seconds, unknown and 100 seconds sum to 300 with the flag set, shown as "5
        // min+".
        if (song.durationSeconds()) {
            part.seconds += *song.durationSeconds();
            content.totalSeconds += *song.durationSeconds();
        } else {
            part.hasUnknown = true;
            ++content.unknownCount;
        }
        ++part.songs;
        const std::optional<qint64> tempo = entry.tempoOverride() ? entry.tempoOverride() : song.tempo();
        std::optional<QString> key = entry.keyOverride();
        // An override wins even when it is empty, while an empty key on the song counts as none.
        if (!key && song.songKey() && !song.songKey()->isEmpty())
            key = song.songKey();
        content.items.emplace_back(StageSheetSong{++number, song.title(), tempo, key, song.durationSeconds()});
    }
    // A set without breaks gets one subtotal over all its songs; a set that ends with a break gets
    // none here.
    if (part.songs > 0)
        content.items.emplace_back(StageSheetSubtotal{part.seconds, part.hasUnknown});
    return content;
}

QString formatSpanDuration(qint64 seconds, bool hasUnknown)
{
    // Seconds are dropped, not rounded: 3599 gives "59 min" and 3725 gives "1:02".
    const QString span = seconds < 3600
                             ? QString::number(seconds / 60) + QStringLiteral(" min")
                             : QStringLiteral("%1:%2").arg(seconds / 3600).arg((seconds % 3600) / 60, 2, 10, QLatin1Char('0'));
    return hasUnknown ? span + u'+' : span;
}

QString formatSongDuration(std::optional<qint64> seconds)
{
    if (!seconds)
        return QStringLiteral("-");
    // Minutes don't roll over into hours: 3725 seconds give "62:05".
    return QStringLiteral("%1:%2").arg(*seconds / 60).arg(*seconds % 60, 2, 10, QLatin1Char('0'));
}

QString stageSheetFootnote(int count)
{
    if (count == 1)
        return QStringLiteral("+ 1 song has no duration");
    return QStringLiteral("+ %1 songs have no duration").arg(count);
}
