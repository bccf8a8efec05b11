/*
 * Guards the library from being overwritten by a snapshot and puts a finished snapshot in place.
 * The snapshot is written under a partial name, then either replaces the target or is discarded.
 */
#include "db/snapshot/snapshot_file_steps.h"

#include "common/errors.h"
#include "common/uuid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString canonical(const QString &path)
{
    const QFileInfo info(path);
    // Empty when the file doesn't exist yet; the tidied absolute path then stands in.
    const QString real = info.canonicalFilePath(); // follows links when the file exists
    return real.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : real;
}

void syncPath(const QString &path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0)
        throw StateError(QStringLiteral("Couldn't open %1 to flush it").arg(path));
    // The result is kept so that the descriptor is closed before a failure throws.
    const int result = ::fsync(fd);
    ::close(fd);
    if (result != 0)
        throw StateError(QStringLiteral("Couldn't flush %1 to disk").arg(path));
}

} // namespace

void refuseLibraryFile(const QString &path, const QString &libraryPath, const QString &message)
{
    const QString target = canonical(path);
    for (const char *suffix : {"", "-journal", "-wal", "-shm"}) {
        if (target == canonical(libraryPath + QLatin1String(suffix)))
            throw StateError(message + path);
    }
}

QString partialPathFor(const QString &target)
{
    const QFileInfo info(target);
    // Staying in the target's directory keeps the later rename within one file system.
    return info.absoluteDir().filePath(QLatin1Char('.') + info.fileName() + QLatin1Char('.') + newUuid() +
                                       QStringLiteral(".partial"));
}

void replaceWithFinished(const QString &finished, const QString &target)
{
    // Contents are flushed before the rename, so a crash can't leave the target name on unwritten
    // data. The directory flush afterwards makes the rename itself durable.
    syncPath(finished, O_RDONLY);
    if (std::rename(QFile::encodeName(finished).constData(), QFile::encodeName(target).constData()) != 0)
        throw StateError(QStringLiteral("Couldn't move the finished backup to %1").arg(target));
    syncPath(QFileInfo(target).absolutePath(), O_RDONLY | O_DIRECTORY);
}

void discardPartial(const QString &partial)
{
    QFile::remove(partial);
    QFile::remove(partial + QStringLiteral("-journal"));
}
