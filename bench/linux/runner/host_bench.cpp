// The host's two waits a musician feels: a second start that hands its file to the running
// StageQuire and exits, and the time from a close (SIGTERM takes the window close's path) to
// the end of the process, with the tour library open.

#include "run_benchmarks.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <csignal>

namespace {

constexpr int kWaitMs = 30000;

// Its own runtime and data folders, so that no running StageQuire of the user answers.
struct HostFolders {
    QTemporaryDir root;
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("run")));
        environment.insert(QStringLiteral("STAGEQUIRE_DATA_DIR"), root.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return environment;
    }
    HostFolders() { QDir(root.path()).mkpath(QStringLiteral("run")); }
};

// Starts StageQuire and returns once it listens for hand-offs and its start-up has had time to
// open the library.
void startRunning(QProcess &process, const HostFolders &folders)
{
    process.setProcessEnvironment(folders.environment());
    process.start(QStringLiteral(STAGEQUIRE_HOST), {});
    process.waitForStarted(kWaitMs);
    const QDir sockets(folders.root.filePath(QStringLiteral("run/stagequire")));
    while (sockets.entryList({QStringLiteral("*.sock")}, QDir::System).isEmpty() && process.state() == QProcess::Running)
        QThread::msleep(20);
    QThread::msleep(1500);
}

void BM_SecondStartHandsOffAndExits(benchmark::State &state)
{
    HostFolders folders;
    QProcess running;
    startRunning(running, folders);
    for (auto _ : state) {
        QProcess second;
        second.setProcessEnvironment(folders.environment());
        second.start(QStringLiteral(STAGEQUIRE_HOST), {QStringLiteral("song.cho")});
        second.waitForFinished(kWaitMs);
        if (second.exitCode() != 0)
            state.SkipWithError("the second start failed");
    }
    ::kill(pid_t(running.processId()), SIGTERM);
    running.waitForFinished(kWaitMs);
}
BENCHMARK(BM_SecondStartHandsOffAndExits)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_CloseToEndOfProcess(benchmark::State &state)
{
    HostFolders folders;
    for (auto _ : state) {
        QProcess running;
        startRunning(running, folders);
        QElapsedTimer elapsed;
        elapsed.start();
        ::kill(pid_t(running.processId()), SIGTERM);
        running.waitForFinished(kWaitMs);
        state.SetIterationTime(double(elapsed.nsecsElapsed()) / 1e9);
        if (running.exitCode() != 0)
            state.SkipWithError("StageQuire did not end cleanly");
    }
}
BENCHMARK(BM_CloseToEndOfProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
