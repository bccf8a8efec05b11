#include "support/qt_printers.h"
#include "sync_simulation.h"

#include <gtest/gtest.h>

// Each seed replays one schedule of actions and faults (row ids stay random, so the order in which
// a device hears documents can differ between runs). CI runs the seeds below; more run by hand with
// STAGEQUIRE_SYNC_SEEDS=<first>-<last> (and STAGEQUIRE_SYNC_STEPS, default 300), see the README.

namespace {

constexpr int kCiSteps = 300;

void expectSettles(quint64 seed, int steps)
{
    const SyncSimulationOutcome outcome = runSyncSimulation(seed, steps);
    if (outcome.failures.isEmpty())
        return;
    ADD_FAILURE() << "seed " << seed << " (" << steps << " steps):\n  " << outcome.failures.join("\n  ").toStdString()
                  << "\nsteps:\n  " << outcome.steps.join("\n  ").toStdString();
}

struct SyncSimulationSeed : ::testing::TestWithParam<int> {};

} // namespace

TEST_P(SyncSimulationSeed, DevicesConvergeWithoutLosingConfirmedSaves)
{
    expectSettles(quint64(GetParam()), kCiSteps);
}

INSTANTIATE_TEST_SUITE_P(Ci, SyncSimulationSeed, ::testing::Range(1, 21));

TEST(SyncSimulation, SeedsChosenByHand)
{
    const QString range = qEnvironmentVariable("STAGEQUIRE_SYNC_SEEDS");
    if (range.isEmpty())
        GTEST_SKIP() << "set STAGEQUIRE_SYNC_SEEDS=<first>-<last> to run more seeds";
    const QStringList bounds = range.split(QLatin1Char('-'));
    const quint64 first = bounds.value(0).toULongLong();
    const quint64 last = bounds.size() > 1 ? bounds.value(1).toULongLong() : first;
    const int steps = qEnvironmentVariableIsSet("STAGEQUIRE_SYNC_STEPS") ? qEnvironmentVariableIntValue("STAGEQUIRE_SYNC_STEPS") : kCiSteps;
    for (quint64 seed = first; seed <= last; ++seed)
        expectSettles(seed, steps);
}
