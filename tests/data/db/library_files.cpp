/*
 * Opens databases at a path known beforehand, using the same asynchronous path callback that a
 * lazily resolved directory would need.
 */
#include "library_files.h"

#include "support/event_loop.h"

namespace {
// Takes the path by value, so the coroutine keeps its own copy.
Task<QString> fixedPath(QString path)
{
    co_return path;
}
} // namespace

std::unique_ptr<AppDatabase> databaseAt(const QString &path, const Clock &clock)
{
    return std::make_unique<AppDatabase>([path] { return fixedPath(path); }, clock);
}

void createNewLibrary(const QString &path, const Clock &clock)
{
    auto database = databaseAt(path, clock);
    // The database opens on its first statement, so an empty one is enough to create the file.
    awaitTask(database->run([](DbSession &) {}));
    awaitTask(database->close());
}
