#include "host_process_fixture.h"
#include "support/wait_until.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <csignal>

namespace {
struct RealHostFixture : HostProcessFixture {
    RealHostFixture() : HostProcessFixture(QStringLiteral(STAGEQUIRE_HOST)) {}
};

// The variables a running process started with.
QList<QByteArray> environmentOf(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/environ").arg(pid));
    return file.open(QIODevice::ReadOnly) ? file.readAll().split('\0') : QList<QByteArray>();
}
} // namespace

TEST_F(RealHostFixture, ASecondStartExitsAtOnceAndTheFirstTearsDownOnSigterm)
{
    QProcess &first = start({});
    ASSERT_TRUE(processEventsUntil([&] { return !socketPath().isEmpty() || first.state() == QProcess::NotRunning; }, kStartMs))
        << first.readAllStandardError().toStdString();
    ASSERT_EQ(first.state(), QProcess::Running) << first.readAllStandardError().toStdString();
    // The command became the host, with the heap setting that only a start can give.
    EXPECT_EQ(QFileInfo(QStringLiteral("/proc/%1/exe").arg(first.processId())).symLinkTarget().section(QLatin1Char('/'), -1),
              QStringLiteral("stagequire-host"));
    EXPECT_TRUE(environmentOf(first.processId()).contains("GLIBC_TUNABLES=glibc.malloc.hugetlb=1"));

    // A display the toolkit cannot open: the second start must not need one, so it made no
    // application object and no window of its own.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-display"));
    QProcess &second = start({QStringLiteral("b.cho"), QStringLiteral("https://stagequire.example/join/ABC123")});
    ASSERT_TRUE(exitsWith(second, 0)) << second.readAllStandardError().toStdString();
    EXPECT_TRUE(second.readAllStandardError().isEmpty());

    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(exitsWith(first, 0));
    // The tear-down's steps in their order, each once (the debug log repeats them on this stream);
    // whether the build has a cloud back end decides the first.
    QStringList steps = QString::fromUtf8(first.readAllStandardError()).split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^exit: ")));
    steps.removeDuplicates();
    // A start-up maintenance still running when the signal comes is abandoned while the database closes.
    const qsizetype abandoned = steps.indexOf(QStringLiteral("exit: startup maintenance abandoned"));
    if (abandoned >= 0) {
        EXPECT_EQ(abandoned, steps.size() - 2) << steps.join(QLatin1Char('\n')).toStdString();
        steps.removeAt(abandoned);
    }
    ASSERT_EQ(steps.size(), 3) << steps.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(steps.at(0).startsWith(QStringLiteral("exit: firestore quiesced in ")) || steps.at(0) == QStringLiteral("exit: firestore not initialised, skipped"))
        << steps.at(0).toStdString();
    EXPECT_TRUE(steps.at(1).startsWith(QStringLiteral("exit: 0 dock(s) torn down in "))) << steps.at(1).toStdString();
    EXPECT_TRUE(steps.at(2).startsWith(QStringLiteral("exit: database closed in "))) << steps.at(2).toStdString();
}
