/*
 * Queues database units as events on the application object and counts those that have not started
 * in an integer shared by the runner, the queued events and the drain loop.
 */
#include "ordered_database_work.h"

#include "common/async/one_shot_signal.h"

#include <QCoreApplication>

namespace {

Task<> postUnit(std::function<void()> unit, std::shared_ptr<int> waiting)
{
    OneShotSignal done;
    ++*waiting;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [unit = std::move(unit), waiting, done]() mutable {
            --*waiting;
            unit();
            done.complete();
        },
        Qt::QueuedConnection);
    co_await done.wait();
}

} // namespace

AppDatabase::UnitRunner OrderedDatabaseWork::runner()
{
    // Sharing ownership of the count lets the runner outlive the object that made it.
    return [waiting = m_waiting](std::function<void()> unit) { return postUnit(std::move(unit), waiting); };
}

bool OrderedDatabaseWork::drain()
{
    bool ran = false;
    while (*m_waiting > 0) {
        ran = true;
        QCoreApplication::sendPostedEvents();
    }
    return ran;
}
