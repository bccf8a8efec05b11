/*
 * Holds the docked video's position, loading it from two preferences and writing every change back
 * to them.
 */
#include "settings/video_position_controller.h"

#include "settings/preference_store.h"

#include <algorithm>

namespace {
const QString kXKey = QStringLiteral("video_dock_position_x");
const QString kYKey = QStringLiteral("video_dock_position_y");

double unit(double value)
{
    return std::clamp(value, 0.0, 1.0);
}
} // namespace

// The initial position is taken as it is; load clamps before it comes here.
VideoPositionController::VideoPositionController(PreferenceStore &store, VideoPosition initial)
    : m_store(store), m_value(initial)
{
}

Task<std::unique_ptr<VideoPositionController>> VideoPositionController::load(PreferenceStore &store)
{
    const std::optional<double> x = co_await store.readReal(kXKey);
    const std::optional<double> y = co_await store.readReal(kYKey);
    // One coordinate alone is not used: with x stored and y missing, both become 1.0.
    const VideoPosition position = x && y ? VideoPosition{unit(*x), unit(*y)} : VideoPosition{};
    co_return std::make_unique<VideoPositionController>(store, position);
}

Task<> VideoPositionController::setPosition(VideoPosition position)
{
    const VideoPosition clamped{unit(position.x), unit(position.y)};
    // Observers hear of the move before the first write is awaited, so the display does not wait
    // for storage.
    m_value.set(clamped);
    co_await m_store.writeReal(kXKey, clamped.x);
    co_await m_store.writeReal(kYKey, clamped.y);
}

Task<> VideoPositionController::reset()
{
    co_await setPosition(VideoPosition{1.0, 1.0});
}
