#pragma once

#include "common/async/task.h"
#include "common/observable/value_holder.h"

#include <memory>

class PreferenceStore;

// Where the docked video sits: the fraction of its free travel, 0 at the left or top edge,
// 1 at the right or bottom edge.
struct VideoPosition {
    double x = 1.0;
    double y = 1.0;
    bool operator==(const VideoPosition &) const = default;
};

class VideoPositionController {
public:
    VideoPositionController(PreferenceStore &store, VideoPosition initial);

    // Both coordinates stored, each clamped to 0..1; otherwise the bottom-right corner.
    static Task<std::unique_ptr<VideoPositionController>> load(PreferenceStore &store);

    VideoPosition value() const { return m_value.value(); }
    ValueHolder<VideoPosition> &changes() { return m_value; }

    // Moves at once (clamped), then stores x and, after that, y.
    Task<> setPosition(VideoPosition position);
    Task<> reset();

private:
    PreferenceStore &m_store;
    ValueHolder<VideoPosition> m_value;
};
