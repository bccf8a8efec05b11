#pragma once

#include "import/first_run_seeding.h"

class SerialQueue;

// The first-run seeding run through the session's queue of background library work, so that an
// exit waits for a seeding in flight instead of freeing the library it writes to.
class QueuedFirstRunSeeding final : public FirstRunSeeding {
public:
    QueuedFirstRunSeeding(FirstRunSeeding &seeding, SerialQueue &queue) : m_seeding(seeding), m_queue(queue) {}

    Task<FirstRunBands> seedFirstRunBands(QString updatedBy) override;
    Task<int> backfillFirstRunTourArt() override;

private:
    FirstRunSeeding &m_seeding;
    SerialQueue &m_queue;
};
