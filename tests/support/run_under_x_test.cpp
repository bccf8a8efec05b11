#include "support/wait_until.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Longer than any repeat delay a server starts with (660 ms by default): as long as a loaded
// machine may hold xdotool between the press of a key and its release.
constexpr qint64 kHeldMs = 1500;
constexpr int kWindowCapMs = 60'000;

class KeyCounter final : public QWidget {
public:
    KeyCounter() { setFocusPolicy(Qt::StrongFocus); }

    int presses = 0;
    bool released = false;

protected:
    void keyPressEvent(QKeyEvent *) override { ++presses; }
    void keyReleaseEvent(QKeyEvent *event) override { released = released || !event->isAutoRepeat(); }
};

bool xdotool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished(kWindowCapMs) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

} // namespace

// The journeys' keys go through the server as a press and a release from xdotool; a key the server
// repeated while xdotool waited for the processor would act several times.
TEST(TheTestsXServer, RepeatsNoKeyHeldDown)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on an X server (tests/support/run-under-x)";
    KeyCounter window;
    window.resize(200, 200);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(processEventsUntil([&] { return window.isActiveWindow() && window.hasFocus(); }, kWindowCapMs));

    ASSERT_TRUE(xdotool({QStringLiteral("keydown"), QStringLiteral("Right")}));
    QElapsedTimer held;
    held.start();
    while (held.elapsed() < kHeldMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(xdotool({QStringLiteral("keyup"), QStringLiteral("Right")}));
    ASSERT_TRUE(processEventsUntil([&] { return window.released; }, kWindowCapMs));

    EXPECT_EQ(window.presses, 1);
}
