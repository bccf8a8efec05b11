/*
 * Guards the library file against being chosen as a snapshot's path, and clears away an unfinished
 * snapshot.
 */
#include "data/snapshot/snapshot_file_steps.h"

#include "common/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString canonical(const QString &path)
{
    const QFileInfo info(path);
    // Empty for a path that doesn't exist yet, so the cleaned absolute path stands in for it.
    const QString real = info.canonicalFilePath(); // follows links when the file exists
    return real.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : real;
}

} // namespace

void refuseLibraryFile(const QString &path, const QString &libraryPath, const QString &message)
{
    const QString target = canonical(path);
    // The empty suffix covers the library file itself; the others cover the files SQLite keeps
    // beside it.
    for (const char *suffix : {"", "-journal", "-wal", "-shm"}) {
        if (target == canonical(libraryPath + QLatin1String(suffix)))
            throw StateError(message + path);
    }
}

void discardPartial(const QString &partial)
{
    QFile::remove(partial);
    QFile::remove(partial + QStringLiteral("-journal"));
}
