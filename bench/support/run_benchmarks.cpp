#include "run_benchmarks.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <benchmark/benchmark.h>
#include <memory>
#include <mutex>
#include <utility>

namespace {

// The lines of failed paths logged since the last report, and the handler they pass on to. Any
// thread may log (the library's worker among them), so the lines are taken under a lock.
std::mutex g_failedLinesLock;
QStringList g_failedLines;
QtMessageHandler g_previousHandler = nullptr;

void noteFailedPaths(QtMsgType type, const QMessageLogContext &context, const QString &line)
{
    if (line.contains(QLatin1String(" failed (")) || line.contains(QLatin1String("failed:"))) {
        const std::lock_guard<std::mutex> hold(g_failedLinesLock);
        g_failedLines << line;
    }
    if (g_previousHandler)
        g_previousHandler(type, context, line);
}

QStringList takeFailedLines()
{
    const std::lock_guard<std::mutex> hold(g_failedLinesLock);
    return std::exchange(g_failedLines, QStringList());
}

// Reports as the command line asks, with the runs that logged a failed path marked as errors.
class FailedPathReporter final : public benchmark::BenchmarkReporter {
public:
    explicit FailedPathReporter(benchmark::BenchmarkReporter *display) : m_display(display)
    {
        SetOutputStream(&display->GetOutputStream());
        SetErrorStream(&display->GetErrorStream());
    }

    bool ReportContext(const Context &context) override { return m_display->ReportContext(context); }

    void ReportRuns(const std::vector<Run> &reports) override
    {
        const QStringList failedLines = takeFailedLines();
        if (failedLines.isEmpty()) {
            m_display->ReportRuns(reports);
            return;
        }
        const QString message = QStringLiteral("%1 log lines of a failed path, the first: %2").arg(failedLines.size()).arg(failedLines.front());
        std::vector<Run> marked = reports;
        for (Run &run : marked) {
            run.error_occurred = true;
            run.error_message = message.toStdString();
        }
        m_failed = true;
        m_display->ReportRuns(marked);
    }

    void Finalize() override { m_display->Finalize(); }

    bool failed() const { return m_failed; }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> m_display;
    bool m_failed = false;
};

} // namespace

int runBenchmarks(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    g_previousHandler = qInstallMessageHandler(noteFailedPaths);
    FailedPathReporter reporter(benchmark::CreateDefaultDisplayReporter());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    qInstallMessageHandler(g_previousHandler);
    return reporter.failed() ? 1 : 0;
}
