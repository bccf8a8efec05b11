#pragma once

#include "data/db/app_database.h"

#include <memory>

// Runs the database units of every library it serves on the test's own thread, each as a posted
// event in the order they were asked for. No worker thread races the event loop, so the same
// schedule of steps replays the same interleaving of answers every run.
class OrderedDatabaseWork {
public:
    AppDatabase::UnitRunner runner();

    // Runs every unit asked for, and those their answers ask for, until none is left.
    // Answers whether it ran any.
    bool drain();

private:
    std::shared_ptr<int> m_waiting = std::make_shared<int>(0);
};
