#pragma once

#include "records/setlist_entry.h"
#include "records/song_summary.h"

#include <QString>
#include <map>
#include <optional>
#include <variant>
#include <vector>

// A numbered song row of the stage sheet.
struct StageSheetSong {
    int number = 0;
    QString title;
    std::optional<qint64> tempo;
    std::optional<QString> key;
    std::optional<qint64> durationSeconds;
};

// A break dividing the set, with the running time of the part before it.
struct StageSheetBreak {
    QString label;
    qint64 subtotalSeconds = 0;
    bool subtotalHasUnknown = false;
    bool showSubtotal = false; // a song stands between the previous break (or the start) and this one
};

// The running time of the songs after the last break.
struct StageSheetSubtotal {
    qint64 seconds = 0;
    bool hasUnknown = false;
};

using StageSheetItem = std::variant<StageSheetSong, StageSheetBreak, StageSheetSubtotal>;

// The item's height in points at font size s.
double stageSheetItemHeight(const StageSheetItem &item, double s);

struct StageSheetContent {
    QString name;
    std::vector<StageSheetItem> items;
    qint64 totalSeconds = 0; // known durations only
    int unknownCount = 0;    // songs without a duration
};

// The rows of a setlist in entry order; entries whose song is gone leave no row and no number.
StageSheetContent buildStageSheetContent(const std::vector<SetlistEntry> &entries, const QString &setlistName,
                                         const std::map<QString, SongSummary> &songsById);

// "7 min" under an hour, else "1:02"; "+" appended when a duration is unknown.
QString formatSpanDuration(qint64 seconds, bool hasUnknown);
// "3:20", or "-" without a duration.
QString formatSongDuration(std::optional<qint64> seconds);
QString stageSheetFootnote(int count);
