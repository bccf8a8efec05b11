#pragma once

#include "records/song_summary.h"

#include <QString>
#include <vector>

struct ReferencePlayerSet;

// One per-song play button of a reference the song has.
struct ReferenceButton {
    enum class Kind { spotify, youtube, referenceTrack };
    Kind kind;
    bool active = false; // its player holds the song and plays
    QString tooltip;
    QString keys; // "Space" for the song's current target, "Shift+Space" for the next, else empty

    bool operator==(const ReferenceButton &) const = default;
};

// Spotify, YouTube and the reference track (an attached file or an audio link), each only when the
// song has it, in that order.
std::vector<ReferenceButton> referenceButtons(const SongSummary &song, bool hasLocalAudio, const ReferencePlayerSet &players);
