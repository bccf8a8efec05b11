#pragma once

#include <chrono>

// Where a player stands in its track; the duration is zero until the player reports one.
struct PlaybackProgress {
    std::chrono::milliseconds position{0};
    std::chrono::milliseconds duration{0};

    bool operator==(const PlaybackProgress &) const = default;
};
