#pragma once

#include "common/async/task.h"

#include <QHash>
#include <QString>
#include <exception>
#include <functional>
#include <optional>

// Where the library and its files live.
struct ResolvedDataDirectory {
    QString directory;
    bool portable = false;
};

// Resolves the data directory once per process and shares the outcome, success or failure,
// with every later caller: STAGEQUIRE_DATA_DIR when set and not empty (verbatim), else the
// application-support directory. The directory is created with its missing parents.
class DataDirectory {
public:
    using EnvironmentProvider = std::function<QHash<QString, QString>()>;
    using AppSupportDirectoryProvider = std::function<QString()>;

    // The process environment and QStandardPaths::AppDataLocation.
    DataDirectory();
    DataDirectory(EnvironmentProvider environment, AppSupportDirectoryProvider appSupportDirectory);

    Task<QString> dataDirectory();
    Task<QString> databasePath();
    // No portable data directory exists on this platform.
    Task<bool> isPortableMode();

private:
    const ResolvedDataDirectory &resolved();

    EnvironmentProvider m_environment;
    AppSupportDirectoryProvider m_appSupportDirectory;
    std::optional<ResolvedDataDirectory> m_resolved;
    std::exception_ptr m_failure;
};

// The library file inside the data directory.
inline const char *const libraryFileName = "stagequire.sqlite";
