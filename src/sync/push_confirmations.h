#pragma once

#include "common/async/one_shot_signal.h"
#include "common/async/task.h"
#include "data/repository/entity_sync_store.h"
#include "sync/sync_row_store.h"

#include <exception>
#include <memory>
#include <vector>

// Stores the confirmations of landed pushes. Confirmations that arrive while one commit runs are
// stored together by the next, in one transaction: a long first push costs a few commits instead
// of one per row, and each confirmation is still all or nothing.
class PushConfirmations {
public:
    explicit PushConfirmations(SyncRowStore &store);
    // A commit under way finishes; confirmations still waiting fail.
    ~PushConfirmations();
    PushConfirmations(const PushConfirmations &) = delete;
    PushConfirmations &operator=(const PushConfirmations &) = delete;

    // Finishes when the commit that holds the push is stored; fails with that commit's error.
    Task<> confirm(PushedFields push);

private:
    struct Commit {
        std::vector<PushedFields> pushes;
        OneShotSignal stored;
        std::exception_ptr error;
    };
    struct State {
        SyncRowStore *store = nullptr;
        bool running = false;
        std::shared_ptr<Commit> next;
    };

    static Task<> drain(std::shared_ptr<State> state);
    static Task<> awaitCommit(std::shared_ptr<Commit> commit);

    std::shared_ptr<State> m_state = std::make_shared<State>();
};
