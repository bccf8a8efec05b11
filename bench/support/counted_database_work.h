#pragma once

#include "data/db/app_database.h"

#include <QThreadPool>
#include <memory>

// Runs a library's units on one worker thread of its own, as the library does, and counts those
// asked for and not yet answered, so that a benchmark can let the work that outlives a screen end
// (paused) before its next stretch or the library's close: a musician does not open a screen
// twenty times while the last one's checks still run.
class CountedDatabaseWork {
public:
    CountedDatabaseWork();

    AppDatabase::UnitRunner runner();
    // Delivers events until every unit asked for, and those their answers ask for, is answered.
    void waitUntilIdle();

private:
    QThreadPool m_worker;
    std::shared_ptr<int> m_unanswered = std::make_shared<int>(0);
};
