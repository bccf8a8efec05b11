#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// A band of two or three simulated devices, each with its own library file and engines, sharing
// one in-memory cloud under a seeded random schedule of edits (songs, setlists, notes; saves from
// editors left open) and faults (lost answers, refused writes, lost read-backs, doubled and late
// deliveries, stream errors, cache-only snapshots, offline spells, restarts, library reopens,
// deletions on the server). Then the faults stop, time passes until nothing is pending, and a last
// sync-now must change nothing. It checks that every device and the cloud hold the same field
// maps, that no confirmed save is lost (the last save of a field that no other device competed
// with is its final value; a chart that lost to a concurrent one survives as a conflicted copy)
// and that a value a later save replaced never comes back.
struct SyncSimulationOutcome {
    QStringList failures;
    // One line per step: what was done, on which device.
    QStringList steps;
};

// Where the devices' engines sync: the in-memory cloud, or the fake Firestore server on
// 127.0.0.1 through the gRPC stores (real time on the wire, fewer kinds of faults), or the
// Firestore emulator through them (no injected faults; offline spans instead).
enum class SimulationCloud { memory, grpc, emulator };

SyncSimulationOutcome runSyncSimulation(quint64 seed, int steps, SimulationCloud cloud = SimulationCloud::memory);
