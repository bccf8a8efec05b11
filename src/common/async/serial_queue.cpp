/*
 * Chains tasks through a shared first-in, first-out list. run() appends a piece and, when no drain
 * loop is active, starts one; that loop awaits the pieces in turn, stores an error in its piece
 * and resumes the caller, whose awaiter rethrows it. A piece must not await run() on its own
 * queue, as the later piece starts only after it ends.
 */
#include "common/async/serial_queue.h"

#include "common/async/fire_and_forget.h"

#include <coroutine>
#include <exception>
#include <vector>

namespace {

// One queued piece: its work and the callers waiting for it to end.
struct QueuedWork {
    std::function<Task<>()> work;
    bool ended = false;
    std::exception_ptr error;
    std::vector<std::coroutine_handle<>> waiters;
};

struct QueuedWorkAwaiter {
    std::shared_ptr<QueuedWork> piece;
    bool await_ready() const noexcept { return piece->ended; }
    void await_suspend(std::coroutine_handle<> handle) { piece->waiters.push_back(handle); }
    void await_resume() const
    {
        if (piece->error)
            std::rethrow_exception(piece->error);
    }
};

} // namespace

struct SerialQueue::State {
    std::deque<std::shared_ptr<QueuedWork>> pending;
    bool draining = false;
};

SerialQueue::SerialQueue() : m_state(std::make_shared<State>()) {}

SerialQueue::~SerialQueue() = default;

Task<> SerialQueue::run(std::function<Task<>()> work)
{
    auto piece = std::make_shared<QueuedWork>();
    piece->work = std::move(work);
    m_state->pending.push_back(piece);
    if (!m_state->draining)
        fireAndForget(drain(m_state), QStringLiteral("serial queue"));
    QueuedWorkAwaiter awaiter{piece};
    co_await awaiter;
}

bool SerialQueue::idle() const
{
    return !m_state->draining && m_state->pending.empty();
}

// Holds the state by value, so the loop does not depend on the queue object.
Task<> SerialQueue::drain(std::shared_ptr<State> state)
{
    state->draining = true;
    while (!state->pending.empty()) {
        // Still held after the pop, so captures of a lambda coroutine in work outlive its run.
        const std::shared_ptr<QueuedWork> piece = state->pending.front();
        state->pending.pop_front();
        try {
            Task<> running = piece->work();
            co_await running;
        } catch (...) {
            piece->error = std::current_exception();
        }
        // Set before resuming, while draining is still true: a caller that queues more from here
        // only appends, and the loop picks it up.
        piece->ended = true;
        for (auto handle : std::exchange(piece->waiters, {}))
            handle.resume();
    }
    state->draining = false;
}
