#include "counted_database_work.h"

#include "common/async/worker.h"

#include <QCoreApplication>

namespace {

Task<> runCounted(std::function<void()> unit, QThreadPool *worker, std::shared_ptr<int> unanswered)
{
    ++*unanswered;
    try {
        // Named, not temporary: g++ 12 destroys temporaries of a co_await expression twice.
        Task<> running = runOnWorker(std::move(unit), worker);
        co_await running;
    } catch (...) {
        --*unanswered;
        throw;
    }
    --*unanswered;
}

} // namespace

CountedDatabaseWork::CountedDatabaseWork()
{
    m_worker.setMaxThreadCount(1);
    m_worker.setExpiryTimeout(-1);
}

AppDatabase::UnitRunner CountedDatabaseWork::runner()
{
    return [worker = &m_worker, unanswered = m_unanswered](std::function<void()> unit) {
        return runCounted(std::move(unit), worker, unanswered);
    };
}

void CountedDatabaseWork::waitUntilIdle()
{
    do {
        while (*m_unanswered > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        // What the last answers posted may ask for more.
        QCoreApplication::processEvents();
    } while (*m_unanswered > 0);
}
