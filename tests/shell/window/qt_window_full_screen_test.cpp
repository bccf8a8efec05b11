#include "shell/window/qt_window_full_screen.h"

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
        const QRect normal = window.normalGeometry().isValid() && state != Qt::WindowNoState ? window.normalGeometry() : window.geometry();

        QtWindowFullScreen fullScreen(window);
        fullScreen.enterFullScreen();
        fullScreen.enterFullScreen();
        QTest::qWait(20);
        EXPECT_TRUE(window.isFullScreen()) << state;

        fullScreen.leaveFullScreen();
        fullScreen.leaveFullScreen();
        QTest::qWait(20);
        EXPECT_EQ(window.windowState(), state);
        if (state == Qt::WindowNoState)
            EXPECT_EQ(window.geometry(), normal);
        else
            EXPECT_EQ(window.normalGeometry(), normal);
    }
}
