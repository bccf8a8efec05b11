/*
 * Runs QtWindowFullScreen on real windows that start normal, maximised or full screen, and
 * compares state and geometry before and after.
 */
#include "shell/window/qt_window_full_screen.h"
#include "support/wait_until.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// The window goes back to the state and geometry it had, maximised or normal; a window that was
// full screen already stays so.
TEST(QtWindowFullScreen, GivesTheWindowBackAsItWas)
{
    for (const Qt::WindowState state : {Qt::WindowNoState, Qt::WindowMaximized, Qt::WindowFullScreen}) {
        QWidget window;
        window.setGeometry(120, 90, 640, 420);
        window.setWindowState(state);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // A normal window is measured by its geometry, the others by the geometry they would
        // return to, if Qt knows one.
        const QRect normal = window.normalGeometry().isValid() && state != Qt::WindowNoState ? window.normalGeometry() : window.geometry();

        QtWindowFullScreen fullScreen(window);
        fullScreen.enterFullScreen();
        // The second call must not record full screen as the state to go back to.
        fullScreen.enterFullScreen();
        EXPECT_TRUE(processEventsUntil([&] { return window.isFullScreen(); })) << state;

        fullScreen.leaveFullScreen();
        fullScreen.leaveFullScreen();
        const auto given = [&] { return state == Qt::WindowNoState ? window.geometry() : window.normalGeometry(); };
        // The wait's answer is not used: after a timeout the checks below say which value differs.
        processEventsUntil([&] { return window.windowState() == state && given() == normal; });
        EXPECT_EQ(window.windowState(), state);
        EXPECT_EQ(given(), normal);
    }
}
