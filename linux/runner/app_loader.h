#pragma once

#include "app_entry.h"

#include <QString>
#include <QStringList>

// Finds the application library beside the executable or in its install location
// and resolves its entry point.
class AppLoader {
public:
    // Candidate paths, in the order they are tried.
    static QStringList candidatePaths(const QString &executableDir, const QString &installDir);

    // Returns the entry point, or nullptr with errorText set.
    AppEntryFunction load(const QStringList &candidates, QString *errorText);
};
