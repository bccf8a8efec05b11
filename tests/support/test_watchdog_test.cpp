#include "support/watched_step.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The longest a stalled program here may take to end; without its watchdog it never would.
constexpr int kEndsWithinMs = 60'000;

// Waits in an event loop that nothing ends, as a test does on a menu that never closes.
void waitInALoopNobodyEnds()
{
    QEventLoop loop;
    loop.exec();
}

} // namespace

// The programs the watchdog watches below, each run on its own by the test after them.
TEST(StallingProgram, DISABLED_StallsInAStep)
{
    const WatchedStep outer("looking at the band's manage menu");
    const WatchedStep inner("a click on bandManageButton", 1s);
    waitInALoopNobodyEnds();
}

TEST(StallingProgram, DISABLED_RunsPastItsTimeLimit)
{
    waitInALoopNobodyEnds();
}

TEST(StallingProgram, DISABLED_EndsInTime)
{
    const WatchedStep step("a click on doneButton", 1s);
    QCoreApplication::processEvents();
}

// A program that stalls ends on its own, failed, and says which test and step it stalled in and
// where its main thread stands; it does so well before its time limit, and is quiet when nothing stalls.
TEST(TestWatchdog, EndsAStalledProgramSayingWhereItStalled)
{
    struct Case {
        const char *test;
        const char *limitSeconds;
        int exitCode;
        std::vector<const char *> said;
    };
    const Case cases[] = {
        {"DISABLED_StallsInAStep", "300", EXIT_FAILURE,
         {"stalled: \"a click on bandManageButton\" has not moved on for",
          "the test StallingProgram.DISABLED_StallsInAStep (for", "looking at the band's manage menu (for",
          "a click on bandManageButton (for", "the main thread's stack:"}},
        {"DISABLED_RunsPastItsTimeLimit", "10", EXIT_FAILURE,
         {"stalled: the program has run", "of the 10 s the test runner gives it",
          "the test StallingProgram.DISABLED_RunsPastItsTimeLimit (for", "the main thread's stack:"}},
        {"DISABLED_EndsInTime", "300", EXIT_SUCCESS, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.test);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("STAGEQUIRE_TEST_TIMEOUT_S"), QString::fromLatin1(c.limitSeconds));
        program.setProcessEnvironment(environment);
        program.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=StallingProgram.") + QLatin1String(c.test)});
        ASSERT_TRUE(program.waitForFinished(kEndsWithinMs)) << "the program hangs";
        const QString said = QString::fromLocal8Bit(program.readAllStandardError());
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << said.toStdString();
        EXPECT_EQ(program.exitCode(), c.exitCode) << said.toStdString();
        for (const char *text : c.said)
            EXPECT_TRUE(said.contains(QLatin1String(text))) << "missing: " << text << "\nin: " << said.toStdString();
        if (c.exitCode == EXIT_SUCCESS) {
            EXPECT_FALSE(said.contains(QLatin1String("watchdog"))) << said.toStdString();
        } else {
            // The stack names the loop the main thread waits in, demangled or not.
            const qsizetype stack = said.indexOf(QLatin1String("the main thread's stack:"));
            EXPECT_TRUE(said.mid(stack).contains(QRegularExpression(QStringLiteral("QEventLoop(::|4)exec")))) << said.toStdString();
        }
    }
}
