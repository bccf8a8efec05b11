/*
 * Takes the library database from an unresolved path to an open connection and back to closed. A
 * unit of work first passes ready(), which has the path resolved and handed to the core, and then
 * execute(), which gives it to the supplied runner or to the pool's single thread. The closed,
 * located and failure members decide what ready() and close() do; they have no lock.
 */
#include "data/db/app_database.h"

#include "common/errors.h"
#include "data/db/data_directory.h"

#include <QFileInfo>

namespace {
const QString inMemoryPath = QStringLiteral(":memory:");
}

AppDatabase::AppDatabase(std::function<Task<QString>()> locate, const Clock &clock, UnitRunner runner)
    : m_locate(std::move(locate)), m_core(std::make_shared<DatabaseCore>(clock)), m_pool(std::make_unique<QThreadPool>()),
      m_runner(std::move(runner))
{
    // One worker thread that stays for the life of the database: every statement runs
    // there, in arrival order.
    m_pool->setMaxThreadCount(1);
    m_pool->setExpiryTimeout(-1);
}

AppDatabase::~AppDatabase()
{
    // Units already queued finish before the members are destroyed.
    m_pool->waitForDone();
}

std::unique_ptr<AppDatabase> AppDatabase::connect(DataDirectory &dataDirectory, const Clock &clock)
{
    return std::make_unique<AppDatabase>([&dataDirectory] { return dataDirectory.databasePath(); }, clock);
}

std::unique_ptr<AppDatabase> AppDatabase::inMemory(const Clock &clock)
{
    return std::make_unique<AppDatabase>([]() -> Task<QString> { co_return inMemoryPath; }, clock);
}

Task<> AppDatabase::ready()
{
    if (m_closed)
        throw StateError(QStringLiteral("The library database is closed"));
    if (m_located)
        co_return;
    if (m_locateFailure)
        std::rethrow_exception(m_locateFailure);
    std::function<Task<>()> locate = [this] { return locateOnce(); };
    co_await m_locating.run(std::move(locate));
}

Task<> AppDatabase::locateOnce()
{
    try {
        QString path = co_await m_locate();
        // The in-memory name is no file, and making it absolute would turn it into a path in the
        // working directory.
        if (path != inMemoryPath)
            path = QFileInfo(path).absoluteFilePath();
        m_core->setPath(path);
        m_located = true;
    } catch (...) {
        // The path is resolved once per process; its failure stays.
        m_locateFailure = std::current_exception();
        throw;
    }
}

Task<> AppDatabase::close()
{
    if (m_closed)
        co_return;
    // Set before anything is awaited, so units started while the close is in progress fail in
    // ready().
    m_closed = true;
    // A resolution under way is awaited, so that m_located is settled below; if it fails, there is
    // no connection to close.
    if (m_locating.isRunning()) {
        try {
            std::function<Task<>()> locate = [this] { return locateOnce(); };
            co_await m_locating.run(std::move(locate));
        } catch (...) {
        }
    }
    if (!m_located)
        co_return;
    auto core = m_core;
    // Named, not temporary: g++ 12 destroys temporaries of a co_await expression twice.
    std::function<void()> closeConnection = [core] { core->close(); };
    // Queued like any other unit, so on the single worker thread it runs after those queued
    // earlier.
    co_await execute(std::move(closeConnection));
}

Task<> AppDatabase::execute(std::function<void()> unit)
{
    if (m_runner)
        return m_runner(std::move(unit));
    return runOnWorker(std::move(unit), m_pool.get());
}
