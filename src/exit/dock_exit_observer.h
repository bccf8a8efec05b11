#pragma once

#include "common/async/single_flight.h"
#include "common/async/task.h"

#include <QString>
#include <functional>
#include <vector>

class Clock;

// Set once the exit tear-down has begun, for the whole process: work that fails because the
// app is going away reports that instead of an error.
bool appExitInProgress();

// Tears the running system down once, in a fixed order, before the exit may proceed: quiesce
// the band's cloud sync and shut the cloud client down, stop the docked players, close the
// library database. Every step has a 2-second limit (it stops waiting, it cancels nothing),
// logs one "exit: " line, and never stops the exit.
class DockExitObserver {
public:
    struct Player {
        std::function<bool()> hasTrackLoaded;
        std::function<Task<>()> stop;
    };
    struct Steps {
        std::vector<Player> players;
        // Both empty when no cloud back end was built.
        std::function<Task<>()> quiesceSync;
        std::function<Task<>()> terminateCloudDatabase;
        std::function<Task<>()> closeDatabase;
    };

    DockExitObserver(Steps steps, Clock &clock);

    // Waits for the one tear-down; a later request waits for the same one. Never fails.
    Task<> didRequestAppExit();

    // The debug log, then standard error.
    static void logExitLine(const QString &line);

private:
    Task<> runTearDown();
    Task<> quiesceFirestore();
    Task<bool> runFirestoreStep(QString label, const std::function<Task<>()> &operation);
    Task<> stopDocks();
    Task<> closeLocalDatabase();
    qint64 elapsedSince(qint64 startMillis) const;

    Steps m_steps;
    Clock &m_clock;
    SingleFlight<void> m_tearDown;
    bool m_done = false;
};
