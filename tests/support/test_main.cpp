// Test entry: an application object for the tests' event loops; widgets draw offscreen, unless
// the program runs on an X server of its own (tests/support/run-under-x asks for xcb). A watchdog
// ends a program that stalls, saying where (support/test_watchdog.h).

#include "common/async/worker.h"
#include "support/test_watchdog.h"
#include "support/watched_step.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#ifdef STAGEQUIRE_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

namespace {

// A worker run that never ends is a fault the leak check then shows; the wait stops here.
constexpr qint64 kSettleCapMs = 60'000;

// Lets the worker runs the last tests left in flight hand their outcomes to their coroutines,
// and those run to their end, so that no coroutine frame is left to the leak check.
void settleInFlightWork()
{
    const WatchedStep step("letting the work still in flight settle", WatchedStep::cappedAt(std::chrono::milliseconds(kSettleCapMs)));
    QElapsedTimer waited;
    waited.start();
    while (workerRunsInFlight() > 0 && waited.elapsed() < kSettleCapMs) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (workerRunsInFlight() > 0)
            QThread::msleep(1);
    }
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

int main(int argc, char **argv)
{
    if (qgetenv("QT_QPA_PLATFORM") != "xcb")
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    const TestWatchdog watchdog(TestWatchdog::limitFromEnvironment());
    TestWatchdog::watchEachTest();
    const int failed = RUN_ALL_TESTS();
    settleInFlightWork();
    return failed;
}
