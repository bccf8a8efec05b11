#include "host_process_fixture.h"
#include "support/wait_until.h"

#include <csignal>

namespace {
struct RealHostFixture : HostProcessFixture {
    RealHostFixture() : HostProcessFixture(QStringLiteral(STAGEQUIRE_HOST)) {}
};
} // namespace

TEST_F(RealHostFixture, ASecondStartExitsAtOnceAndTheFirstTearsDownOnSigterm)
{
    QProcess &first = start({});
    ASSERT_TRUE(processEventsUntil([&] { return !socketPath().isEmpty() || first.state() == QProcess::NotRunning; }, kStartMs))
        << first.readAllStandardError().toStdString();
    ASSERT_EQ(first.state(), QProcess::Running) << first.readAllStandardError().toStdString();

    QProcess &second = start({QStringLiteral("b.cho")});
    ASSERT_TRUE(exitsWith(second, 0)) << second.readAllStandardError().toStdString();
    EXPECT_TRUE(second.readAllStandardError().isEmpty()) << "the second start made no application of its own";

    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(exitsWith(first, 0));
    const QString lines = QString::fromUtf8(first.readAllStandardError());
    EXPECT_TRUE(lines.contains(QStringLiteral("exit: firestore not initialised, skipped"))) << lines.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("exit: database closed in "))) << lines.toStdString();
}
