#include "fakes/memory_preference_store.h"
#include "settings/library_art_size.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(LibraryArtSize, ColumnsAndTheDefaultStepFollowTheWidth)
{
    // 800 px at 190 px: floor((800 - 14) / 200) = 3 columns.
    EXPECT_EQ(columnsFor(190, 800), 3);
    EXPECT_EQ(columnsFor(300, 100), 1); // never fewer than one
    EXPECT_EQ(columnsFor(-1, 800), -1);

    struct Case {
        double width;
        int step;
    };
    const std::vector<Case> cases = {
        {2000, 5}, {414, 5}, {413, 4}, {354, 4}, {353, 3}, {304, 3}, {303, 2}, {274, 2}, {273, 1}, {0, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(libraryArtDefaultStepFor(c.width), c.step) << c.width;
}

TEST(LibraryArtSize, NearestStepPrefersTheSmallerOnATie)
{
    struct Case {
        int px;
        int step;
    };
    const std::vector<Case> cases = {{10, 1}, {88, 1}, {104, 1}, {105, 2}, {140, 3}, {240, 6}, {241, 7}, {1000, 8}};
    for (const Case &c : cases)
        EXPECT_EQ(nearestLibraryStepFor(c.px), c.step) << c.px;
}

TEST(LibraryArtSizeController, LoadsTheCurrentKeyOrMigratesTheFirstOlderOne)
{
    struct Case {
        const char *name;
        QMap<QString, QVariant> stored;
        int step;
        bool explicitStep;
        QStringList writes;
    };
    const std::vector<Case> cases = {
        {"nothing stored", {}, 5, false, {}},
        {"current key", {{"library_art_size_step_v4", 2}}, 2, true, {}},
        {"current key above the range", {{"library_art_size_step_v4", 12}}, 8, true, {}},
        {"current key below the range", {{"library_art_size_step_v4", -3}}, 0, true, {}},
        {"current key wins over older ones", {{"library_art_size_step_v4", 0}, {"library_art_size_step_v3", 4}}, 0, true, {}},
        {"third generation", {{"library_art_size_step_v3", 4}}, 5, true, {"library_art_size_step_v4=5"}},
        {"second generation at 240 px", {{"library_art_size_step_v2", 6}}, 6, true, {"library_art_size_step_v4=6"}},
        {"second generation clamped", {{"library_art_size_step_v2", 40}}, 6, true, {"library_art_size_step_v4=6"}},
        {"first generation", {{"library_art_size_step", 0}}, 3, true, {"library_art_size_step_v4=3"}},
        {"newer older key first", {{"library_art_size_step_v2", 0}, {"library_art_size_step", 4}}, 1, true, {"library_art_size_step_v4=1"}},
    };
    for (const Case &c : cases) {
        MemoryPreferenceStore store;
        store.values = c.stored;
        const auto controller = awaitTask(LibraryArtSizeController::load(store));
        EXPECT_EQ(controller->step(), c.step) << c.name;
        EXPECT_EQ(controller->hasExplicitStep(), c.explicitStep) << c.name;
        EXPECT_EQ(store.writes, c.writes) << c.name;
        for (auto it = c.stored.cbegin(); it != c.stored.cend(); ++it)
            EXPECT_TRUE(store.values.contains(it.key())) << c.name << ": the older key stays";
    }
}

TEST(LibraryArtSizeController, AFailingStoreFailsTheLoad)
{
    MemoryPreferenceStore store;
    store.failReads = true;
    EXPECT_THROW(awaitTask(LibraryArtSizeController::load(store)), StateError);
}

TEST(LibraryArtSizeController, StepsSkipStepsThatKeepTheColumnCount)
{
    struct Case {
        const char *name;
        int step;
        bool explicitStep;
        int direction;
        double width;
        int expected; // -1: nothing changes
    };
    const std::vector<Case> cases = {
        {"default at 600 px, down", 5, false, -1, 600, 4},
        {"default at 600 px, up past equal columns", 5, false, +1, 600, 8}, // 6 and 7 also give 2 columns
        {"list up at any width", 0, true, +1, 2000, 1},
        {"list up when narrow", 0, true, +1, 100, 1},
        {"step 1 down to the list", 1, true, -1, 2000, 0},
        {"skips a step of equal columns", 2, true, +1, 600, 4}, // 2 and 3 both give 4 columns at 600 px
        {"one column up to the end", 6, true, +1, 250, -1},
        {"largest up", 8, true, +1, 2000, -1},
        {"list down", 0, true, -1, 2000, -1},
        {"down from one column", 8, true, -1, 250, 1}, // 2 to 8 all give one column at 250 px
    };
    for (const Case &c : cases) {
        MemoryPreferenceStore store;
        LibraryArtSizeController controller(store, c.step, c.explicitStep);
        int heard = 0;
        const Subscription subscription = controller.subscribe([&](const int &) { ++heard; });
        awaitTask(c.direction > 0 ? controller.stepUp(c.width) : controller.stepDown(c.width));
        if (c.expected < 0) {
            EXPECT_EQ(controller.step(), c.step) << c.name;
            EXPECT_EQ(controller.hasExplicitStep(), c.explicitStep) << c.name;
            EXPECT_TRUE(store.writes.isEmpty()) << c.name;
            EXPECT_EQ(heard, 0) << c.name;
        } else {
            EXPECT_EQ(controller.step(), c.expected) << c.name;
            EXPECT_TRUE(controller.hasExplicitStep()) << c.name;
            EXPECT_EQ(store.writes, QStringList{QStringLiteral("library_art_size_step_v4=%1").arg(c.expected)}) << c.name;
            EXPECT_EQ(heard, 1) << c.name;
        }
    }
}

TEST(LibraryArtSizeController, ChangesAtOnceAndWritesQuickStepsInOrder)
{
    MemoryPreferenceStore store;
    LibraryArtSizeController controller(store, 5, false);
    std::vector<int> heard;
    const Subscription subscription = controller.subscribe([&](const int &step) { heard.push_back(step); });
    Task<> first = controller.stepUp(2000);
    Task<> second = controller.stepUp(2000);
    Task<> third = controller.stepDown(2000);
    EXPECT_EQ(controller.step(), 6); // before any write completed
    awaitTask(std::move(first));
    awaitTask(std::move(second));
    awaitTask(std::move(third));
    EXPECT_EQ(heard, (std::vector<int>{6, 7, 6}));
    EXPECT_EQ(store.writes, (QStringList{"library_art_size_step_v4=6", "library_art_size_step_v4=7", "library_art_size_step_v4=6"}));
    EXPECT_EQ(controller.stepInEffect(100), 6);
}
