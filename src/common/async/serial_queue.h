#pragma once

#include "common/async/task.h"

#include <deque>
#include <functional>
#include <memory>

// Runs work one piece after another, in the order it was added: each piece starts when the one
// before it has ended, however it ended. Work still queued runs even after the queue is gone; an
// error of a piece fails that piece's answer and the next piece runs all the same.
class SerialQueue {
public:
    SerialQueue();
    ~SerialQueue();
    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;

    // Adds the work; the answer completes when this piece has ended, with the piece's error.
    Task<> run(std::function<Task<>()> work);
    // No work is queued or running.
    bool idle() const;

private:
    struct State;
    static Task<> drain(std::shared_ptr<State> state);

    std::shared_ptr<State> m_state;
};
