#include "support/emulators.h"
#include "support/qt_printers.h"
#include "sync_simulation.h"

#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>

// Each seed replays one run exactly: its schedule of actions and faults, its row ids and the order
// of every database answer (over the fake Firestore server, the order of calls that cross the
// wire at the same moment may differ). CI runs the seeds below; more run by hand with
// STAGEQUIRE_SYNC_SEEDS=[grpc:|emulator:]<first>-<last> (and STAGEQUIRE_SYNC_STEPS, default 200, and
// STAGEQUIRE_SYNC_LOG), see the README.

// A run makes and drops coroutine frames by the million: filling each new block and holding every
// freed one back for long makes it several times slower under the address sanitizer and finds no
// more (ASAN_OPTIONS set when the program runs still decide).
extern "C" const char *__asan_default_options()
{
    return "max_malloc_fill_size=0:quarantine_size_mb=16:malloc_context_size=10";
}

namespace {

constexpr int kCiSteps = 200;

// STAGEQUIRE_SYNC_LOG=<file> keeps every seed's step log there, to compare two runs of one seed.
void keepStepLog(quint64 seed, const SyncSimulationOutcome &outcome)
{
    const QString path = qEnvironmentVariable("STAGEQUIRE_SYNC_LOG");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    QTextStream out(&file);
    out << "seed " << seed << '\n' << outcome.steps.join(QLatin1Char('\n')) << '\n';
}

void expectSettles(quint64 seed, int steps, SimulationCloud cloud)
{
    const SyncSimulationOutcome outcome = runSyncSimulation(seed, steps, cloud);
    keepStepLog(seed, outcome);
    if (outcome.failures.isEmpty())
        return;
    ADD_FAILURE() << (cloud == SimulationCloud::grpc ? "grpc " : cloud == SimulationCloud::emulator ? "emulator " : "") << "seed " << seed << " (" << steps << " steps):\n  "
                  << outcome.failures.join("\n  ").toStdString() << "\nsteps:\n  " << outcome.steps.join("\n  ").toStdString();
}

struct SyncSimulationSeed : ::testing::TestWithParam<int> {};
struct GrpcSyncSimulationSeed : ::testing::TestWithParam<int> {};
struct EmulatorSyncSimulationSeed : ::testing::TestWithParam<int> {};

} // namespace

TEST_P(SyncSimulationSeed, DevicesConvergeWithoutLosingConfirmedSaves)
{
    expectSettles(quint64(GetParam()), kCiSteps, SimulationCloud::memory);
}

// Seed 30 once lost a chart saved before a push's lost answer was found out.
INSTANTIATE_TEST_SUITE_P(Ci, SyncSimulationSeed, ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 30));

// The same schedules over the fake Firestore server: the gRPC stores, the client's listen
// sessions and the server's answers in real time. A few, as each run waits for the wire.
TEST_P(GrpcSyncSimulationSeed, DevicesConvergeWithoutLosingConfirmedSaves)
{
    expectSettles(quint64(GetParam()), kCiSteps, SimulationCloud::grpc);
}

INSTANTIATE_TEST_SUITE_P(Ci, GrpcSyncSimulationSeed, ::testing::Values(4, 5, 6));

// The same schedules over the Firestore emulator, without injected faults: the real server's
// answers (each change sent as the whole set again, fields in its own order).
TEST_P(EmulatorSyncSimulationSeed, DevicesConvergeWithoutLosingConfirmedSaves)
{
    STAGEQUIRE_NEED_EMULATOR(Emulator::firestore);
    expectSettles(quint64(GetParam()), kCiSteps, SimulationCloud::emulator);
}

INSTANTIATE_TEST_SUITE_P(Ci, EmulatorSyncSimulationSeed, ::testing::Values(1, 2, 3));

TEST(SyncSimulation, SeedsChosenByHand)
{
    QString range = qEnvironmentVariable("STAGEQUIRE_SYNC_SEEDS");
    if (range.isEmpty())
        GTEST_SKIP() << "set STAGEQUIRE_SYNC_SEEDS=[grpc:|emulator:]<first>-<last> to run more seeds";
    SimulationCloud cloud = SimulationCloud::memory;
    for (const auto &[prefix, named] : {std::pair{QLatin1String("grpc:"), SimulationCloud::grpc},
                                        std::pair{QLatin1String("emulator:"), SimulationCloud::emulator}}) {
        if (range.startsWith(prefix)) {
            cloud = named;
            range.remove(0, prefix.size());
        }
    }
    if (cloud == SimulationCloud::emulator)
        STAGEQUIRE_NEED_EMULATOR(Emulator::firestore);
    const QStringList bounds = range.split(QLatin1Char('-'));
    const quint64 first = bounds.value(0).toULongLong();
    const quint64 last = bounds.size() > 1 ? bounds.value(1).toULongLong() : first;
    const int steps = qEnvironmentVariableIsSet("STAGEQUIRE_SYNC_STEPS") ? qEnvironmentVariableIntValue("STAGEQUIRE_SYNC_STEPS") : kCiSteps;
    for (quint64 seed = first; seed <= last; ++seed)
        expectSettles(seed, steps, cloud);
}
