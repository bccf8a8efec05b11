// From the fork of StageQuire to the last change of its window's pixels, on a virtual display of
// its own, over a library of 10,000 songs: when the Songs tab stands in its final state. Set
// STAGEQUIRE_SETTLE_FRAMES to a folder to keep every changed frame there as <run>-<ms>.png.

#include "run_benchmarks.h"
#include "startup_library.h"

#include "common/clock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <csignal>

namespace {

constexpr int kWaitMs = 30000;
// The window counts as settled once its pixels held this long; a later change would be a late one.
constexpr qint64 kSettledAfterMs = 2000;
constexpr qint64 kGiveUpAfterMs = 10000;
// Between grabs, so that the display server, which serves grabs and drawing one at a time, draws.
constexpr unsigned long kGrabPauseMs = 10;

struct Settling {
    qint64 firstChangeMs = -1;
    qint64 lastChangeMs = -1;
    int changes = 0;
};

// Grabs the screen until it held still for kSettledAfterMs; times count from `forked`.
Settling watchScreen(const QElapsedTimer &forked, const QProcess &process, const QString &framesPrefix)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    Settling settling;
    QImage previous = screen->grabWindow(0).toImage();
    while (process.state() != QProcess::NotRunning && forked.elapsed() < kGiveUpAfterMs) {
        QThread::msleep(kGrabPauseMs);
        const QImage frame = screen->grabWindow(0).toImage();
        const qint64 at = forked.elapsed();
        if (frame != previous) {
            if (settling.firstChangeMs < 0)
                settling.firstChangeMs = at;
            settling.lastChangeMs = at;
            ++settling.changes;
            if (!framesPrefix.isEmpty())
                frame.save(framesPrefix + QStringLiteral("%1.png").arg(at, 5, 10, QLatin1Char('0')));
            previous = frame;
        } else if (settling.lastChangeMs >= 0 && at - settling.lastChangeMs >= kSettledAfterMs) {
            break;
        }
    }
    return settling;
}

void BM_StartToSettledSongsTab(benchmark::State &state)
{
    QTemporaryDir library;
    SystemClock clock;
    writeStartupLibrary(library.path(), clock);
    const QString framesFolder = qEnvironmentVariable("STAGEQUIRE_SETTLE_FRAMES");
    double firstMs = 0;
    double changes = 0;
    double slowestMs = 0;
    int runs = 0;
    for (auto _ : state) {
        // Every run on its own copy of the library, runtime folder and window.
        QTemporaryDir run;
        QDir(run.path()).mkpath(QStringLiteral("data"));
        QDir(run.path()).mkpath(QStringLiteral("run"));
        QFile::copy(QDir(library.path()).filePath(QStringLiteral("stagequire.sqlite")),
                    QDir(run.filePath(QStringLiteral("data"))).filePath(QStringLiteral("stagequire.sqlite")));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), run.filePath(QStringLiteral("run")));
        environment.insert(QStringLiteral("STAGEQUIRE_DATA_DIR"), run.filePath(QStringLiteral("data")));
        QProcess process;
        process.setProcessEnvironment(environment);
        QElapsedTimer forked;
        forked.start();
        process.start(QStringLiteral(STAGEQUIRE_HOST), {});
        const QString framesPrefix = framesFolder.isEmpty() ? QString() : QDir(framesFolder).filePath(QStringLiteral("%1-").arg(++runs));
        const Settling settling = watchScreen(forked, process, framesPrefix);
        ::kill(pid_t(process.processId()), SIGTERM);
        process.waitForFinished(kWaitMs);
        if (settling.lastChangeMs < 0) {
            const QByteArray said = "the window never appeared: " + process.readAllStandardError().trimmed().right(300);
            state.SkipWithError(said.constData());
            return;
        }
        state.SetIterationTime(double(settling.lastChangeMs) / 1e3);
        slowestMs = std::max(slowestMs, double(settling.lastChangeMs));
        firstMs += double(settling.firstChangeMs);
        changes += settling.changes;
    }
    // The first change of the screen (the window mapped, or its first frame), how many grabs
    // differed, and the slowest run's settling, which is what every start must stay within.
    state.counters["first_change_ms"] = benchmark::Counter(firstMs, benchmark::Counter::kAvgIterations);
    state.counters["changes"] = benchmark::Counter(changes, benchmark::Counter::kAvgIterations);
    state.counters["slowest_ms"] = slowestMs;
}
BENCHMARK(BM_StartToSettledSongsTab)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A virtual display of its own, for this program and the StageQuire it starts; none: no server.
struct VirtualDisplay {
    QProcess server;

    bool start()
    {
        server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                              QStringLiteral("0"), QStringLiteral("1400x900x24"), QStringLiteral("-nolisten"),
                                              QStringLiteral("tcp")});
        if (!server.waitForStarted(kWaitMs) || !server.waitForReadyRead(kWaitMs))
            return false;
        const QByteArray display = server.readLine().trimmed();
        qputenv("DISPLAY", ":" + display);
        qputenv("QT_QPA_PLATFORM", "xcb");
        return !display.isEmpty();
    }
    ~VirtualDisplay()
    {
        server.terminate();
        server.waitForFinished(kWaitMs);
    }
};

} // namespace

int main(int argc, char **argv)
{
    VirtualDisplay display;
    if (!display.start()) {
        qWarning("bench_host_window: no virtual display (Xvfb) could be started");
        return 1;
    }
    QGuiApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
