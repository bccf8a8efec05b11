/*
 * Runs the probe as a real process and checks how the host ends when its window closes or a signal
 * arrives. Each test starts a probe, reads its start lines, asks it to quit and then inspects the
 * exit code and what is left on its streams. All processes of a test share one runtime folder,
 * which is how a second start reaches the first.
 */
#include "host_process_fixture.h"

#include <csignal>

namespace {
struct HostExitFixture : HostProcessFixture {
    HostExitFixture() : HostProcessFixture(QStringLiteral(STAGEQUIRE_LINK_PROBE)) {}

    // A running probe whose exit handler behaves as asked, past its start lines.
    QProcess &startWithExitHandler(const QString &handler)
    {
        // This must be set before start(), which copies the environment into the new process.
        environment.insert(QStringLiteral("STAGEQUIRE_PROBE_EXIT"), handler);
        QProcess &probe = start({});
        // The probe prints "initial " with no link after it, and nextLine() trims the space.
        // Reading both lines here leaves only later output for the tests to examine.
        EXPECT_EQ(lines(probe, 2), (QStringList{QStringLiteral("ready"), QStringLiteral("initial")}));
        return probe;
    }
};

struct ExitCase {
    const char *name;
    std::function<void(HostExitFixture &, QProcess &)> ask;
};

// A second start passes the link to the running probe and exits with 0; the probe closes its own
// window when the link reaches it.
void closeTheWindow(HostExitFixture &fixture, QProcess &)
{
    QProcess &closer = fixture.start({QStringLiteral("probe:close-window")});
    EXPECT_TRUE(HostProcessFixture::exitsWith(closer, 0));
}

} // namespace

TEST_F(HostExitFixture, EveryWayOfAskingRunsTheTearDownOnceAndExitsZero)
{
    const ExitCase cases[] = {
        {"the window closed", [](HostExitFixture &f, QProcess &p) { closeTheWindow(f, p); }},
        {"SIGTERM", [](HostExitFixture &, QProcess &p) { ::kill(pid_t(p.processId()), SIGTERM); }},
        {"SIGINT", [](HostExitFixture &, QProcess &p) { ::kill(pid_t(p.processId()), SIGINT); }},
        {"SIGHUP, as at a logout", [](HostExitFixture &, QProcess &p) { ::kill(pid_t(p.processId()), SIGHUP); }},
    };
    // Each probe has to be gone before the next one starts, or the new start would hand over to
    // the old instance instead of serving; the asserted exit ensures that.
    for (const ExitCase &c : cases) {
        QProcess &probe = startWithExitHandler(QStringLiteral("proceed"));
        c.ask(*this, probe);
        ASSERT_TRUE(exitsWith(probe, 0)) << c.name << ": " << probe.readAllStandardError().toStdString();
        // The window case also prints a "link" line, so the tear-down lines are filtered out
        // before counting.
        const QStringList rest = QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(rest.filter(QStringLiteral("tear-down")).size(), 1) << c.name;
        EXPECT_FALSE(probe.readAllStandardError().contains("stagequire:")) << c.name << ": the host reports nothing of its own";
    }
}

TEST_F(HostExitFixture, AStuckTearDownEndsAtTheSecondSignal)
{
    QProcess &probe = startWithExitHandler(QStringLiteral("stuck"));
    ::kill(pid_t(probe.processId()), SIGTERM);
    // Waiting for this line makes sure the first signal has started the tear-down before the close
    // and the second signal follow.
    ASSERT_EQ(nextLine(probe), QStringLiteral("tear-down"));
    closeTheWindow(*this, probe);
    EXPECT_EQ(nextLine(probe), QStringLiteral("link probe:close-window"));
    EXPECT_EQ(probe.state(), QProcess::Running) << "a close waits for the same tear-down";

    ::kill(pid_t(probe.processId()), SIGHUP);
    ASSERT_TRUE(exitsWith(probe, 0));
    EXPECT_TRUE(probe.readAllStandardOutput().isEmpty()) << "the handler ran once";
    EXPECT_TRUE(probe.readAllStandardError().contains("stagequire: the tear-down did not finish; quitting"));
}

TEST_F(HostExitFixture, WithoutAnExitHandlerAClosedWindowQuitsAtOnce)
{
    QProcess &probe = start({});
    ASSERT_EQ(lines(probe, 2), (QStringList{QStringLiteral("ready"), QStringLiteral("initial")}));
    closeTheWindow(*this, probe);
    EXPECT_TRUE(exitsWith(probe, 0));
}
