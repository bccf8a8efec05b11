#include "common/atomic_file.h"

#include "common/errors.h"
#include "common/uuid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

void syncPath(const QString &path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        throw StateError(QStringLiteral("Couldn't open %1 to flush it: %2").arg(path, systemError()));
    const int result = ::fsync(fd);
    const QString reason = systemError();
    ::close(fd);
    if (result != 0)
        throw StateError(QStringLiteral("Couldn't flush %1 to disk: %2").arg(path, reason));
}

// Unbuffered: a write(2) that takes fewer bytes than asked (a full disk, a file size limit) is
// seen here, where a buffered writer only learns of it on a flush its callers may not check.
void writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw StateError(systemError());
        done += written;
    }
}

// A new file only: a name already there, a link among them, is never written through.
int createNewFile(const QString &path, FileReaders readers)
{
    const mode_t mode = readers == FileReaders::OwnerOnly ? 0600 : 0666;
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        throw StateError(systemError());
    return fd;
}

void fillNewFile(int fd, const QByteArray &bytes, FileReaders readers)
{
    try {
        struct stat info {};
        // A file system that ignores modes would publish a private file: such a write fails.
        if (readers == FileReaders::OwnerOnly
            && (::fstat(fd, &info) != 0 || (info.st_mode & 077) != 0 || info.st_uid != ::geteuid()))
            throw StateError(QStringLiteral("the file cannot be made private"));
        writeAll(fd, bytes);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0)
        throw StateError(systemError());
}

} // namespace

QString partialPathFor(const QString &target)
{
    const QFileInfo info(target);
    return info.absoluteDir().filePath(QLatin1Char('.') + info.fileName() + QLatin1Char('.') + newUuid() +
                                       QStringLiteral(".partial"));
}

void replaceWithFinished(const QString &finished, const QString &target)
{
    syncPath(finished, O_RDONLY);
    if (std::rename(QFile::encodeName(finished).constData(), QFile::encodeName(target).constData()) != 0)
        throw StateError(QStringLiteral("Couldn't move the finished file to %1: %2").arg(target, systemError()));
    // The rename itself reaches the disk with the folder.
    syncFolder(QFileInfo(target).absolutePath());
}

void syncFolder(const QString &folder)
{
    syncPath(folder, O_RDONLY | O_DIRECTORY);
}

void writeFileAtomically(const QString &path, const QByteArray &bytes, FileReaders readers, const QString &partialPath)
{
    const QString partial = partialPath.isEmpty() ? partialPathFor(path) : partialPath;
    const int fd = createNewFile(partial, readers);
    try {
        fillNewFile(fd, bytes, readers);
        replaceWithFinished(partial, path);
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
}
