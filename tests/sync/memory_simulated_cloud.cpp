/*
 * Puts a simulation's devices on one in-memory world. Documents are read and deleted in that
 * shared world, while latency, connectivity and faults are set on the network of the device passed
 * in. A device must be connected before a fault can change its latency, since connecting creates
 * the random engine its hop times are drawn from.
 */
#include "fakes/memory_remote_world.h"
#include "simulated_cloud.h"
#include "sync_device.h"

namespace {

class MemoryCloud final : public SimulatedCloud {
public:
    // The world is held by reference and must outlive this cloud; the trace moves into the world
    // and is not kept here.
    MemoryCloud(MemoryRemoteWorld &world, Trace trace) : m_world(world) { m_world.setTrace(std::move(trace)); }

    void connect(int index, SyncDevice &device, ScheduleRandom &random) override
    {
        device.network().setEchoes(random.chance(0.5));
        // Each device draws its own hop times, so devices do not take turns on one sequence.
        m_hopRandom.resize(std::max<std::size_t>(m_hopRandom.size(), index + 1));
        // Seeded with one number from the schedule, so the run's seed also fixes the hop times.
        // The engine sits behind a pointer because the latency function keeps its address: growing
        // the vector moves the pointers, not the engines.
        m_hopRandom[index] = std::make_unique<std::mt19937_64>(random.engine());
        setLatency(index, device, random.below(400));
    }

    std::map<QString, Json> documents(const QString &bandId, const QString &collection) const override
    {
        return m_world.documents(bandId, collection);
    }

    bool deleteDocument(const QString &bandId, const QString &collection, const QString &id) override
    {
        m_world.deleteDocument(bandId, collection, id);
        return true;
    }

    QString plantFault(int index, SyncDevice &device, int kind, ScheduleRandom &random) override
    {
        auto &network = device.network();
        const QString name = QStringLiteral("d%1").arg(index);
        switch (kind) {
        case 0:
            network.loseNextPushAnswers(1);
            return name + QStringLiteral(": the next push lands but its answer is lost");
        case 1:
            network.refuseNextPushes(1);
            return name + QStringLiteral(": the next push is refused");
        case 2:
            network.loseNextReadBacks(1);
            return name + QStringLiteral(": the next read-back is lost");
        case 3:
            network.duplicateNextDeliveries(1);
            return name + QStringLiteral(": the next batch is delivered twice");
        case 4:
            network.failDocumentListens(QStringLiteral("UNAVAILABLE: stream reset"));
            return name + QStringLiteral(": listens fail");
        case 5:
            network.serveCacheSnapshot(random.chance(0.5));
            return name + QStringLiteral(": a cache-only snapshot");
        case 6:
            // The log line is built after the switch, so it names the new state: a device that was
            // online logs "goes offline".
            network.setOnline(!network.isOnline());
            return name + (network.isOnline() ? QStringLiteral(" goes online") : QStringLiteral(" goes offline"));
        default: {
            // Drawn from 0 to 1999. A draw of 300 makes each later hop take 0 to 300 ms, both ends
            // included.
            const int maxLatency = random.below(2000);
            setLatency(index, device, maxLatency);
            return name + QStringLiteral(": hops take up to %1 ms").arg(maxLatency);
        }
        }
    }

    void calm(SyncDevice &device) override
    {
        device.network().clearFaults();
        device.network().setOnline(true);
        device.network().setLatency([] { return std::chrono::milliseconds(50); });
    }

    // Every hop runs on the virtual clock: nothing to wait for.
    bool settle() override { return false; }

private:
    void setLatency(int index, SyncDevice &device, int maxLatency)
    {
        // Changing the latency goes on with the device's sequence instead of restarting it, as the
        // new function draws from the same engine.
        std::mt19937_64 *random = m_hopRandom[index].get();
        device.network().setLatency(
            [random, maxLatency] { return std::chrono::milliseconds(std::uniform_int_distribution<int>(0, maxLatency)(*random)); });
    }

    MemoryRemoteWorld &m_world;
    std::vector<std::unique_ptr<std::mt19937_64>> m_hopRandom;
};

} // namespace

std::unique_ptr<SimulatedCloud> memoryCloud(MemoryRemoteWorld &world, Trace trace)
{
    return std::make_unique<MemoryCloud>(world, std::move(trace));
}
