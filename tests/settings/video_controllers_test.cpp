#include "fakes/memory_preference_store.h"
#include "settings/video_position_controller.h"
#include "settings/video_size.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(VideoSize, SizesInsideAnArea)
{
    struct Case {
        QSizeF area;
        VideoSizePreset preset;
        QSize expected;
    };
    const std::vector<Case> cases = {
        {{1280, 800}, VideoSizePreset::small, {256, 144}},  {{1280, 800}, VideoSizePreset::medium, {384, 216}},
        {{1280, 800}, VideoSizePreset::large, {538, 303}},  {{1000, 300}, VideoSizePreset::small, {107, 60}},
        {{1000, 300}, VideoSizePreset::medium, {160, 90}},  {{1000, 300}, VideoSizePreset::large, {224, 126}},
        {{0, 500}, VideoSizePreset::large, {0, 0}},         {{800, 1200}, VideoSizePreset::medium, {240, 135}},
        {{-50, 500}, VideoSizePreset::small, {0, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(videoSizeIn(c.preset, c.area), c.expected) << c.area.width() << "x" << c.area.height();
}

TEST(VideoSizeController, LoadsByNameAndCyclesThroughThePresets)
{
    MemoryPreferenceStore store;
    store.values.insert(QStringLiteral("video_dock_size"), QStringLiteral("Large"));
    EXPECT_EQ(awaitTask(VideoSizeController::load(store))->value(), VideoSizePreset::small);
    store.values.insert(QStringLiteral("video_dock_size"), QStringLiteral("large"));
    const auto controller = awaitTask(VideoSizeController::load(store));
    EXPECT_EQ(controller->value(), VideoSizePreset::large);
    awaitTask(controller->cycle());
    awaitTask(controller->cycle());
    EXPECT_EQ(controller->value(), VideoSizePreset::medium);
    EXPECT_EQ(store.writes, (QStringList{"video_dock_size=small", "video_dock_size=medium"}));
}

TEST(VideoPositionController, LoadsBothCoordinatesClampedOrTheCorner)
{
    MemoryPreferenceStore onlyX;
    onlyX.values.insert(QStringLiteral("video_dock_position_x"), 0.25);
    EXPECT_EQ(awaitTask(VideoPositionController::load(onlyX))->value(), (VideoPosition{1.0, 1.0}));

    MemoryPreferenceStore outside;
    outside.values.insert(QStringLiteral("video_dock_position_x"), 1.7);
    outside.values.insert(QStringLiteral("video_dock_position_y"), -0.2);
    EXPECT_EQ(awaitTask(VideoPositionController::load(outside))->value(), (VideoPosition{1.0, 0.0}));
}

TEST(VideoPositionController, MovesAtOnceThenStoresXThenY)
{
    MemoryPreferenceStore store;
    VideoPositionController controller(store, VideoPosition{});
    std::vector<VideoPosition> seen;
    const Subscription subscription = controller.changes().subscribe([&](const VideoPosition &p) { seen.push_back(p); });
    awaitTask(controller.setPosition({0.3, 2.0}));
    awaitTask(controller.reset());
    EXPECT_EQ(seen, (std::vector<VideoPosition>{{0.3, 1.0}, {1.0, 1.0}}));
    EXPECT_EQ(store.writes, (QStringList{"video_dock_position_x=0.3", "video_dock_position_y=1", "video_dock_position_x=1",
                                         "video_dock_position_y=1"}));
}
