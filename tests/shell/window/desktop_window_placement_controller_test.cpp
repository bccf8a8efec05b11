/*
 * Checks how a window's placement is restored before it is shown and saved as it changes, with
 * fakes for the window, the displays and the preference store. Restoring reads the displays and
 * the saved placement, then calls setBounds and, for a maximised placement, maximize. Saving
 * starts from the window's signals, once listen() has been called, and ends in the store, from
 * which saved() reads it back. Saves run asynchronously, so pending events are processed before a
 * result is checked.
 */
#include "common/async/fire_and_forget.h"
#include "fakes/fake_desktop_window.h"
#include "fakes/fake_display_info.h"
#include "fakes/memory_preference_store.h"
#include "shell/window/desktop_window_placement_controller.h"
#include "shell/window/saved_window_placement.h"
#include "support/event_loop.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// One complete save writes five entries, so the number of writes divided by this counts the saves;
// the division rounds a partial save down.
constexpr int kKeysPerSave = 5;

class DesktopWindowPlacementControllerTest : public ::testing::Test {
protected:
    void restore() { awaitTask(controller.restoreBeforeShow()); }
    std::optional<SavedWindowPlacement> saved() { return awaitTask(loadSavedWindowPlacement(preferences)); }
    qsizetype saves() const { return preferences.writes.size() / kKeysPerSave; }

    FakeDesktopWindow window;
    FakeDisplayInfo displays;
    MemoryPreferenceStore preferences;
    DesktopWindowPlacementController controller{window, displays, preferences};
};

TEST_F(DesktopWindowPlacementControllerTest, OpensCentredOnARoomyDisplayWithoutASavedPlacement)
{
    restore();
    EXPECT_EQ(window.calls, QStringList{QStringLiteral("setBounds")});
    // On a 1600 x 1000 display the default 1280 x 800 leaves (1600 - 1280) / 2 = 160 at the left
    // and (1000 - 800) / 2 = 100 at the top.
    EXPECT_EQ(window.currentBounds, QRectF(160, 100, 1280, 800));
    EXPECT_EQ(controller.lastNormalBounds(), QRectF(160, 100, 1280, 800));
}

TEST_F(DesktopWindowPlacementControllerTest, RestoresTheSavedPlacementMaximisedAgain)
{
    awaitTask(saveWindowPlacement(preferences, QRectF(40, 60, 900, 700), true));
    restore();
    EXPECT_EQ(window.calls, (QStringList{QStringLiteral("setBounds"), QStringLiteral("maximize")}));
    EXPECT_EQ(window.currentBounds, QRectF(40, 60, 900, 700));
}

TEST_F(DesktopWindowPlacementControllerTest, LeavesTheWindowAloneWhenTheDisplaysCannotBeRead)
{
    displays.fail = true;
    restore();
    displays.fail = false;
    displays.displays.clear();
    restore();
    displays.displays = {{QStringLiteral("main"), QRectF(0, 0, 1600, 1000)}};
    preferences.failReads = true;
    restore();
    EXPECT_TRUE(window.calls.isEmpty());
    EXPECT_EQ(controller.lastNormalBounds(), std::nullopt);
}

TEST_F(DesktopWindowPlacementControllerTest, SavesNormalBoundsAndKeepsThemThroughAMaximise)
{
    controller.listen();
    window.currentBounds = QRectF(30, 40, 1000, 700);
    emit window.moved();
    processPendingEvents();
    EXPECT_EQ(saved(), (SavedWindowPlacement{QRectF(30, 40, 1000, 700), false}));

    window.maximizedState = true;
    // The maximised window now reports the whole display; the save must keep the rectangle seen
    // before and change the flag alone.
    window.currentBounds = QRectF(0, 0, 1600, 1000);
    emit window.maximized();
    processPendingEvents();
    EXPECT_EQ(saved(), (SavedWindowPlacement{QRectF(30, 40, 1000, 700), true})) << "the bounds from before the maximise";

    window.maximizedState = false;
    window.currentBounds = QRectF(50, 60, 1100, 720);
    emit window.unmaximized();
    processPendingEvents();
    EXPECT_EQ(saved(), (SavedWindowPlacement{QRectF(50, 60, 1100, 720), false}));
    EXPECT_EQ(saves(), 3);
}

TEST_F(DesktopWindowPlacementControllerTest, SavesNothingInFullScreenOrWithoutKnownNormalBounds)
{
    controller.listen();
    window.fullScreenState = true;
    emit window.resized();
    processPendingEvents();
    window.fullScreenState = false;
    // No normal bounds have been seen since listen(), so there is no rectangle to save with the
    // maximised flag.
    window.maximizedState = true;
    emit window.maximized();
    processPendingEvents();
    EXPECT_TRUE(preferences.writes.isEmpty());
}

TEST_F(DesktopWindowPlacementControllerTest, EventsDuringARunningSaveCauseExactlyOneMore)
{
    controller.listen();
    emit window.resized();
    // The loop processes no events, so the first save is still under way and the ten signals fold
    // into one follow-up. That one reads the bounds as they are by then: 800 + 9 = 809.
    for (int i = 0; i < 10; ++i) {
        window.currentBounds.setWidth(800 + i);
        emit window.resized();
    }
    processPendingEvents();
    EXPECT_EQ(saves(), 2);
    EXPECT_EQ(saved()->bounds.width(), 809);

    emit window.moved();
    processPendingEvents();
    EXPECT_EQ(saves(), 3) << "a later event saves again";
}

TEST_F(DesktopWindowPlacementControllerTest, AFailedSaveIsSwallowedAndTheNextEventSavesAgain)
{
    int unhandled = 0;
    const UnhandledErrorHook previous = setUnhandledErrorHook([&](const QString &, std::exception_ptr) { ++unhandled; });
    controller.listen();
    preferences.failWrites = true;
    emit window.resized();
    processPendingEvents();
    // This failure comes from reading the window's bounds, where the first came from the store.
    window.failBounds = true;
    preferences.failWrites = false;
    emit window.resized();
    processPendingEvents();
    EXPECT_EQ(saves(), 0);
    window.failBounds = false;
    emit window.resized();
    processPendingEvents();
    EXPECT_EQ(saves(), 1);
    EXPECT_EQ(unhandled, 0);
    // The hook's lambda refers to the local counter, so it is taken out before the counter goes
    // away.
    setUnhandledErrorHook(previous);
}

} // namespace
