/*
 * Runs QtDesktopWindow over a real QWidget and counts its signals with spies. A virtual clock
 * drives the delay that gathers moves and resizes into one report, while maximise changes are
 * reported without moving it. The fixture's members are built in the order declared: the desktop
 * window needs the clock and the widget, and the spies need the desktop window.
 */
#include "fakes/virtual_clock.h"
#include "shell/window/qt_desktop_window.h"
#include "support/qt_printers.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

class QtDesktopWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setGeometry(100, 120, 800, 600);
        desktop.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Lets the reports caused by showing the window come out before a test starts counting.
        clock.advance(1s);
    }

    VirtualClock clock;
    QWidget window;
    QtDesktopWindow desktop{window, clock};
    QSignalSpy moves{&desktop, &DesktopWindow::moved};
    QSignalSpy resizes{&desktop, &DesktopWindow::resized};
    QSignalSpy maximizes{&desktop, &DesktopWindow::maximized};
    QSignalSpy unmaximizes{&desktop, &DesktopWindow::unmaximized};
};

TEST_F(QtDesktopWindowTest, ReportsABurstOfResizesOnceItSettles)
{
    moves.clear();
    resizes.clear();
    // Each 100 ms pause is shorter than the settling time and each resize starts the wait anew;
    // the 300 ms after the last pause bring out the single report.
    for (int width : {820, 840, 860}) {
        window.resize(width, 600);
        clock.advance(100ms);
    }
    EXPECT_EQ(resizes.size(), 0);
    clock.advance(300ms);
    EXPECT_EQ(resizes.size(), 1);
    window.move(140, 150);
    clock.advance(300ms);
    EXPECT_EQ(moves.size(), 1);
    EXPECT_EQ(desktop.bounds().size(), QSizeF(860, 600));
}

TEST_F(QtDesktopWindowTest, ReportsMaximiseChangesButNotFullScreen)
{
    desktop.maximize();
    EXPECT_TRUE(desktop.isMaximized());
    EXPECT_EQ(maximizes.size(), 1);
    EXPECT_EQ(desktop.bounds(), QRectF(100, 120, 800, 600)) << "the normal bounds while maximised";
    desktop.unmaximize();
    EXPECT_EQ(unmaximizes.size(), 1);

    window.showFullScreen();
    window.showNormal();
    EXPECT_EQ(maximizes.size(), 1);
    EXPECT_EQ(unmaximizes.size(), 1);
}

TEST(QtDesktopWindow, SetsBoundsAndTheMaximisedStateBeforeTheFirstShow)
{
    VirtualClock clock;
    QWidget window;
    QtDesktopWindow desktop(window, clock);
    // Rounded to whole pixels: 60.4 gives 60 and 70.6 gives 71.
    desktop.setBounds(QRectF(60.4, 70.6, 900, 640));
    desktop.maximize();
    desktop.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(window.isMaximized());
    EXPECT_EQ(window.normalGeometry(), QRect(60, 71, 900, 640));
}

} // namespace
