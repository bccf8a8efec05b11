#pragma once

#include "common/async/completion.h"
#include "common/async/task.h"

#include <deque>

// At most a number of runs at once; later ones wait in arrival order, and a run that ends hands its
// place to the first waiter.
class ConcurrencyLimiter {
public:
    explicit ConcurrencyLimiter(int maximum) : m_maximum(maximum) {}

    // Waits for a place; every enter is followed by one leave.
    Task<> enter();
    void leave();

    int pendingCount() const { return static_cast<int>(m_waiters.size()); }
    int runningCount() const { return m_running; }

private:
    int m_maximum;
    int m_running = 0;
    std::deque<Completion<bool>> m_waiters;
};
