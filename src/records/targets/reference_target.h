#pragma once

#include "records/song_summary.h"

#include <QString>
#include <optional>
#include <vector>

// Where a song's reference plays: its attached or linked audio file, its Spotify track or its video.
enum class ReferenceTarget { localAudio, spotify, youtube, none };

// The song each player holds now (none while idle); a player that is not installed holds nothing.
struct ReferencePlayerHolds {
    std::optional<QString> localAudio;
    std::optional<QString> spotify;
    std::optional<QString> youtube;
};

// A link counts when it holds something besides white space.
bool hasReferenceLink(const std::optional<QString> &link);

// localAudio (a file attached, or an audio link), spotify (a Spotify link), youtube (a YouTube link),
// in this order.
std::vector<ReferenceTarget> availableReferenceTargets(bool hasLocalFile, const SongSummary &song);

// None for fewer than two targets; the list's first when the current is not in it; else the one after
// the current, wrapping.
ReferenceTarget nextReferenceTarget(const std::vector<ReferenceTarget> &targets, ReferenceTarget current);

// The player that holds the song (Spotify, then YouTube, then local audio); else local audio for a file
// or an audio link, else the Spotify link, else the YouTube link, else none.
ReferenceTarget resolveReferenceTarget(const ReferencePlayerHolds &holds, bool hasLocalFile, const SongSummary &song);
