/*
 * Maps the size presets to names, labels and fractions and works out the docked video's pixels.
 * The controller keeps the current preset in an observable holder. What cycle writes as a member
 * name, load reads back through parseVideoSize.
 */
#include "settings/video_size.h"

#include "settings/preference_store.h"

#include <algorithm>
#include <cmath>

namespace {
const QString kVideoSizeKey = QStringLiteral("video_dock_size");
}

QString videoSizeMemberName(VideoSizePreset preset)
{
    switch (preset) {
    case VideoSizePreset::small:
        return QStringLiteral("small");
    case VideoSizePreset::medium:
        return QStringLiteral("medium");
    case VideoSizePreset::large:
        // Large leaves the switch, so the return below also covers a value outside the enum.
        break;
    }
    return QStringLiteral("large");
}

QString videoSizeLabel(VideoSizePreset preset)
{
    switch (preset) {
    case VideoSizePreset::small:
        return QStringLiteral("Small");
    case VideoSizePreset::medium:
        return QStringLiteral("Medium");
    case VideoSizePreset::large:
        break;
    }
    return QStringLiteral("Large");
}

double videoSizeFraction(VideoSizePreset preset)
{
    switch (preset) {
    case VideoSizePreset::small:
        return 0.2;
    case VideoSizePreset::medium:
        return 0.3;
    case VideoSizePreset::large:
        break;
    }
    return 0.42;
}

VideoSizePreset parseVideoSize(const std::optional<QString> &text)
{
    // Matching against videoSizeMemberName keeps reading and writing on the same names; case
    // counts, so "Large" gives small.
    for (VideoSizePreset preset : {VideoSizePreset::small, VideoSizePreset::medium, VideoSizePreset::large}) {
        if (text && *text == videoSizeMemberName(preset))
            return preset;
    }
    return VideoSizePreset::small;
}

QSize videoSizeIn(VideoSizePreset preset, QSizeF area)
{
    constexpr double k = 16.0 / 9.0;
    // The tighter side limits the box: in 1000 x 900 the height would allow 1600, so widest is
    // 1000; medium then gives 300 wide and 168.75, rounded to 169, high.
    const double widest = std::min(area.width(), area.height() * k);
    // An area with a negative side gives 0 x 0, not a negative size.
    const double w = std::max(0.0, widest * videoSizeFraction(preset));
    // std::round rounds halves away from zero; the height follows the rounded width.
    const double width = std::round(w);
    return QSize(static_cast<int>(width), static_cast<int>(std::round(width / k)));
}

VideoSizeController::VideoSizeController(PreferenceStore &store, VideoSizePreset initial) : m_store(store), m_value(initial) {}

Task<std::unique_ptr<VideoSizeController>> VideoSizeController::load(PreferenceStore &store)
{
    const std::optional<QString> stored = co_await store.readText(kVideoSizeKey);
    co_return std::make_unique<VideoSizeController>(store, parseVideoSize(stored));
}

Task<> VideoSizeController::cycle()
{
    // This relies on the presets being numbered 0, 1, 2: large becomes 3 % 3 = 0, which is small.
    // Adding a preset means changing the 3.
    const auto next = static_cast<VideoSizePreset>((static_cast<int>(m_value.value()) + 1) % 3);
    m_value.set(next);
    co_await m_store.writeText(kVideoSizeKey, videoSizeMemberName(next));
}
