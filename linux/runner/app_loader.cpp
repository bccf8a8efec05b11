/*
 * Loads the application from a shared library. candidatePaths lists where the file may be, and
 * load tries those paths in order until one opens and exports the entry symbol.
 */
#include "app_loader.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {
const QString kLibraryFile = QStringLiteral("libstagequire_app.so");
}

QStringList AppLoader::candidatePaths(const QString &executableDir, const QString &installDir)
{
    const QDir here(executableDir);
    // For an executable in /usr/bin the second path is cleaned to
    // /usr/lib/stagequire/libstagequire_app.so.
    return {here.filePath(kLibraryFile),
            QDir::cleanPath(here.filePath(QStringLiteral("../lib/stagequire/") + kLibraryFile)),
            QDir(installDir).filePath(kLibraryFile)};
}

AppEntryFunction AppLoader::load(const QStringList &candidates, QString *errorText)
{
    QStringList failures;
    for (const QString &path : candidates) {
        // A missing file is not recorded, so an empty failures list means that no candidate
        // existed.
        if (!QFileInfo::exists(path))
            continue;
        // The library stays loaded for the life of the process.
        auto *library = new QLibrary(QFileInfo(path).canonicalFilePath());
        if (!library->load()) {
            failures << library->errorString();
            delete library;
            continue;
        }
        if (auto entry = reinterpret_cast<AppEntryFunction>(library->resolve(kAppEntrySymbol)))
            return entry;
        failures << QStringLiteral("%1 has no entry point").arg(path);
        // Deleting a QLibrary does not unload its file, so the unload has to come first.
        library->unload();
        delete library;
    }
    if (errorText != nullptr)
        *errorText = failures.isEmpty() ? QStringLiteral("application library not found in: ") + candidates.join(QStringLiteral(", "))
                                        : failures.join(QStringLiteral("; "));
    return nullptr;
}
