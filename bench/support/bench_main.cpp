// Benchmark entry: an application object for the event loops the measured code waits in;
// widgets draw offscreen, and the UI thread's events are timed.

#include "common/memory_reuse.h"
#include "run_benchmarks.h"

#ifdef STAGEQUIRE_BENCH_GUI
#include "heap_tunables.h"
#include "timed_application.h"

#include <unistd.h>
using BenchApplication = TimedApplication;
#else
#include <QCoreApplication>
using BenchApplication = QCoreApplication;
#endif

int main(int argc, char **argv)
{
#ifdef STAGEQUIRE_BENCH_GUI
    // The application's screens run as the launcher starts them, with the heaps on huge pages, a
    // setting the C library reads only as a process starts.
    if (askForHugePageHeap())
        execv("/proc/self/exe", argv);
#endif
    // As the application does at start-up: batches that free and take tens of megabytes reuse
    // what was freed instead of taking fresh pages from the system.
    keepFreedMemoryForReuse();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
