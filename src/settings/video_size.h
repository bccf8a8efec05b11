#pragma once

#include "common/async/task.h"
#include "common/observable/value_holder.h"

#include <QSize>
#include <QString>
#include <memory>
#include <optional>

class PreferenceStore;

// The docked video's sizes, as a fraction of the widest 16:9 box that fits the area.
enum class VideoSizePreset { small, medium, large };

QString videoSizeMemberName(VideoSizePreset preset);
QString videoSizeLabel(VideoSizePreset preset);
double videoSizeFraction(VideoSizePreset preset);
// The member of that exact name; Small for anything else.
VideoSizePreset parseVideoSize(const std::optional<QString> &text);
// The pixel size of the docked video inside an area.
QSize videoSizeIn(VideoSizePreset preset, QSizeF area);

class VideoSizeController {
public:
    VideoSizeController(PreferenceStore &store, VideoSizePreset initial);

    static Task<std::unique_ptr<VideoSizeController>> load(PreferenceStore &store);

    VideoSizePreset value() const { return m_value.value(); }
    ValueHolder<VideoSizePreset> &changes() { return m_value; }

    // Small, medium, large, then small again; notifies before it stores.
    Task<> cycle();

private:
    PreferenceStore &m_store;
    ValueHolder<VideoSizePreset> m_value;
};
