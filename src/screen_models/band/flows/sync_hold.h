#pragma once

#include "common/clock.h"
#include "sync/sync_status_controller.h"

#include <chrono>
#include <functional>

// After a sign-in that switched accounts, the active cloud band's sync errors show as syncing for
// a while: until the phase enters error a second time counting from the start (an error at the
// start counts as the first), or for 60 seconds, whichever ends first.
class SyncHold {
public:
    static constexpr std::chrono::seconds kCeiling{60};

    // `changed` runs whenever the hold ends.
    SyncHold(Clock &clock, SyncPhase initialPhase, std::function<void()> changed, std::chrono::milliseconds ceiling = kCeiling);

    bool isHeld() const { return m_held; }
    void start(SyncPhase phaseNow);
    // The sync status moved to this phase.
    void phaseChanged(SyncPhase phase);
    void cancel();

private:
    void end();

    Clock &m_clock;
    std::function<void()> m_changed;
    SyncPhase m_lastPhase;
    bool m_held = false;
    int m_errorCount = 0;
    std::chrono::milliseconds m_ceilingLength;
    TimerHandle m_ceiling;
};
