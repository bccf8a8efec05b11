/*
 * Works out the library's directory on first request, creates it, and keeps either the result or
 * the exception. The three public tasks all go through resolved(), which throws a kept failure
 * again or returns the kept directory, so the providers are asked at most once per object.
 */
#include "data/db/data_directory.h"

#include "common/errors.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace {

QHash<QString, QString> processEnvironment()
{
    QHash<QString, QString> map;
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : environment.keys())
        map.insert(name, environment.value(name));
    return map;
}

ResolvedDataDirectory resolve(const QHash<QString, QString> &environment, const QString &appSupportDirectory)
{
    QString directory = environment.value(QStringLiteral("STAGEQUIRE_DATA_DIR"));
    if (directory.isEmpty()) {
        directory = appSupportDirectory;
        if (directory.isEmpty())
            throw StateError(QStringLiteral("The platform gives no application-support directory"));
    }
    // mkpath also succeeds when the directory already exists.
    if (!QDir().mkpath(directory))
        throw StateError(QStringLiteral("Cannot create the data directory %1").arg(directory));
    return {directory, false};
}

} // namespace

DataDirectory::DataDirectory()
    : DataDirectory(processEnvironment, [] { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); })
{
}

DataDirectory::DataDirectory(EnvironmentProvider environment, AppSupportDirectoryProvider appSupportDirectory)
    : m_environment(std::move(environment)), m_appSupportDirectory(std::move(appSupportDirectory))
{
}

const ResolvedDataDirectory &DataDirectory::resolved()
{
    if (m_failure)
        std::rethrow_exception(m_failure);
    if (!m_resolved) {
        try {
            // Both providers run even when the variable decides, and a throw from either is kept
            // just like a failure to create the directory.
            m_resolved = resolve(m_environment(), m_appSupportDirectory());
        } catch (...) {
            m_failure = std::current_exception();
            throw;
        }
    }
    return *m_resolved;
}

Task<QString> DataDirectory::dataDirectory()
{
    co_return resolved().directory;
}

Task<QString> DataDirectory::databasePath()
{
    co_return QDir(resolved().directory).filePath(QString::fromLatin1(libraryFileName));
}

Task<bool> DataDirectory::isPortableMode()
{
    // Still throws when the directory cannot be resolved, although the flag is false in every
    // result.
    co_return resolved().portable;
}
