#pragma once

#include "common/json.h"
#include "schedule_random.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>

class MemoryRemoteWorld;
class SyncDevice;
class VirtualClock;

// The cloud that a simulation's devices share. The schedule of edits is the same over every
// cloud; each plants the faults it can produce.
class SimulatedCloud {
public:
    virtual ~SimulatedCloud() = default;

    // The device's engines use this cloud from their next start.
    virtual void connect(int index, SyncDevice &device, ScheduleRandom &random) = 0;
    // The band's documents of the collection by id, fields only.
    virtual std::map<QString, Json> documents(const QString &bandId, const QString &collection) const = 0;
    // A deletion on the server (another client, an administrator); false when this cloud leaves
    // the collection's documents alone.
    virtual bool deleteDocument(const QString &bandId, const QString &collection, const QString &id) = 0;
    // Plants the network fault numbered `kind` (0 to 7) on or around the device; the step log's line.
    virtual QString plantFault(int index, SyncDevice &device, int kind, ScheduleRandom &random) = 0;
    // Faults off, online and quick, for the end of a run.
    virtual void calm(SyncDevice &device) = 0;
    // Lets the network's work of this moment finish; whether there was any.
    virtual bool settle() = 0;
};

using Trace = std::function<void(const QString &)>;

// The in-memory cloud, with per-device latency, connectivity and scripted faults. Each tells the
// trace what it stores, refuses and delivers.
std::unique_ptr<SimulatedCloud> memoryCloud(MemoryRemoteWorld &world, Trace trace);
// The fake Firestore server on 127.0.0.1, one for every device, reached through the gRPC stores.
std::unique_ptr<SimulatedCloud> grpcCloud(VirtualClock &clock, Trace trace);
// The Firestore emulator of the test run (a project of the run's own), through the gRPC stores;
// none when the run has no emulator.
std::unique_ptr<SimulatedCloud> emulatorCloud(VirtualClock &clock, Trace trace);
