/*
 * Keeps one process-wide atomic count, raised as each WorkerRunCount is built and lowered as it is
 * destroyed.
 */
#include "common/async/worker.h"

#include <atomic>

namespace {

std::atomic<int> runsInFlight{0};

} // namespace

detail::WorkerRunCount::WorkerRunCount()
{
    ++runsInFlight;
}

detail::WorkerRunCount::~WorkerRunCount()
{
    --runsInFlight;
}

int workerRunsInFlight()
{
    return runsInFlight.load();
}
