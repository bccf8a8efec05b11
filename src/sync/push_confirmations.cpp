/*
 * Groups confirmations into commits that a single drain loop stores one after another. The loop
 * and the waiting callers share ownership of the state and commits, so both can outlast the
 * PushConfirmations object.
 */
#include "sync/push_confirmations.h"

#include "common/async/fire_and_forget.h"
#include "common/errors.h"
#include "sync/sync_row_store.h"

PushConfirmations::PushConfirmations(SyncRowStore &store)
{
    m_state->store = &store;
}

PushConfirmations::~PushConfirmations()
{
    m_state->store = nullptr;
    if (const std::shared_ptr<Commit> waiting = std::exchange(m_state->next, nullptr)) {
        waiting->error = std::make_exception_ptr(StateError(QStringLiteral("sync stopped before the push was confirmed")));
        waiting->stored.complete();
    }
}

Task<> PushConfirmations::confirm(PushedFields push)
{
    // This function is no coroutine, so the push is queued at the call itself. The commit pointer
    // is copied before drain starts, because drain empties next.
    std::shared_ptr<Commit> &next = m_state->next;
    if (!next)
        next = std::make_shared<Commit>();
    next->pushes.push_back(std::move(push));
    std::shared_ptr<Commit> commit = next;
    if (!m_state->running) {
        m_state->running = true;
        fireAndForget(drain(m_state), QStringLiteral("push confirmations"));
    }
    return awaitCommit(std::move(commit));
}

Task<> PushConfirmations::awaitCommit(std::shared_ptr<Commit> commit)
{
    co_await commit->stored.wait();
    if (commit->error)
        std::rethrow_exception(commit->error);
}

Task<> PushConfirmations::drain(std::shared_ptr<State> state)
{
    while (state->store && state->next) {
        const std::shared_ptr<Commit> commit = std::exchange(state->next, nullptr);
        try {
            co_await state->store->confirmPushed(std::move(commit->pushes));
        } catch (...) {
            commit->error = std::current_exception();
        }
        // The error must be set before this wakes the waiters, and a failed commit does not stop
        // the loop.
        commit->stored.complete();
    }
    state->running = false;
}
