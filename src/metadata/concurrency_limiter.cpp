#include "metadata/concurrency_limiter.h"

Task<> ConcurrencyLimiter::enter()
{
    if (m_running < m_maximum) {
        ++m_running;
        co_return;
    }
    Completion<bool> place;
    m_waiters.push_back(place);
    co_await place;
}

void ConcurrencyLimiter::leave()
{
    if (m_waiters.empty()) {
        --m_running;
        return;
    }
    // The place passes to the first waiter: the running count stays.
    Completion<bool> next = m_waiters.front();
    m_waiters.pop_front();
    next.complete(true);
}
