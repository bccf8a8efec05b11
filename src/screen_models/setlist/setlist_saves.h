#pragma once

#include "common/async/completion.h"
#include "common/async/task.h"

#include <memory>
#include <vector>

// The writes of a setlist detail page that are still running, which may outlive the page: whoever
// opened the page waits for them before it reads what they recorded.
class SetlistSaves {
public:
    void begin() { ++m_running; }
    void end()
    {
        if (--m_running > 0)
            return;
        for (const Completion<bool> &waiter : std::exchange(m_waiters, {}))
            waiter.complete(true);
    }
    int running() const { return m_running; }

    // Completes once no write runs.
    static Task<> settled(std::shared_ptr<SetlistSaves> saves)
    {
        if (saves->m_running == 0)
            co_return;
        const Completion<bool> done;
        saves->m_waiters.push_back(done);
        co_await done;
    }

private:
    int m_running = 0;
    std::vector<Completion<bool>> m_waiters;
};
