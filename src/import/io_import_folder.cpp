/*
 * Reads a folder on disk for import, with the blocking file calls run on a worker. list() resolves
 * the directory's entries to regular files that lie directly in the folder and wraps each path in
 * an entry; readBytes() later opens that path afresh and checks it again, since the file may have
 * changed in between. Failures to list or read surface as StateError, an oversized file as
 * ImportFileTooLarge.
 */
#include "import/io_import_folder.h"

#include "common/async/worker.h"
#include "common/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct FolderFiles {
    QStringList paths;
    bool hadEntries = false;
};

// Paths cross between Qt and the standard library as encoded bytes, and both directions must use
// the same file name encoding to reach the same file.
fs::path toPath(const QString &path) { return fs::path(QFile::encodeName(path).toStdString()); }
QString fromPath(const fs::path &path) { return QFile::decodeName(QByteArray::fromStdString(path.native())); }

// Files come in the directory iterator's order, which is unspecified, so a caller that needs an
// order must sort.
FolderFiles listFolderFiles(const QString &directoryPath)
{
    FolderFiles files;
    try {
        // The folder is resolved too, as the parent comparison below works only between resolved
        // paths.
        const fs::path folder = fs::canonical(toPath(directoryPath));
        std::set<fs::path> seen;
        for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
            // Set before any filtering, so a folder holding only subfolders or broken links still
            // counts as having entries.
            files.hadEntries = true;
            std::error_code error;
            // Resolves every link on the way; a dangling link or a loop fails here.
            const fs::path target = fs::canonical(entry.path(), error);
            // Drops links that lead out of the folder or into a subfolder. A link to a file beside
            // it passes, under the target's name.
            if (error || target.parent_path() != folder)
                continue;
            if (!fs::is_regular_file(fs::status(target, error)) || error)
                continue;
            // A file and a link to it resolve to the same path, which is listed once.
            if (seen.insert(target).second)
                files.paths.append(fromPath(target));
        }
    } catch (const fs::filesystem_error &error) {
        throw StateError(QStringLiteral("Couldn't list the folder %1: %2").arg(directoryPath, QString::fromLocal8Bit(error.what())));
    }
    return files;
}

[[noreturn]] void failRead(const QString &path, const QString &why)
{
    throw StateError(QStringLiteral("Couldn't read %1: %2").arg(path, why));
}

QByteArray readRegularFile(const QString &path, qint64 maxBytes)
{
    const QByteArray encoded = QFile::encodeName(path);
    // O_NOFOLLOW refuses a path whose last part has become a link since the listing. O_NONBLOCK
    // keeps the open from waiting on a pipe with no writer, which the type check below then turns
    // away.
    const int fd = ::open(encoded.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        failRead(path, QString::fromLocal8Bit(std::strerror(errno)));
    // Closes the descriptor on every way out, including the exceptions thrown below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat info {};
    // Asks the open descriptor, not the path, so the type and size belong to the very file being
    // read.
    if (::fstat(fd, &info) != 0)
        failRead(path, QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISREG(info.st_mode))
        failRead(path, QStringLiteral("not a regular file"));
    const auto tooLarge = [&] { throw ImportFileTooLarge(QFileInfo(path).fileName()); };
    if (info.st_size > maxBytes)
        tooLarge();

    // The file may grow after the check: read at most one byte past the cap to notice.
    QByteArray bytes;
    // The spare byte lets the end be seen without growing the buffer: a 10-byte file fills 10 of
    // 11 bytes, and the next read returns 0.
    bytes.resize(qsizetype(info.st_size) + 1);
    qint64 total = 0;
    for (;;) {
        if (total == bytes.size()) {
            if (total > maxBytes)
                tooLarge();
            // Reached only with total at or below maxBytes, so the new size is always larger than
            // total. A full buffer would make the next read ask for 0 bytes and look like the end
            // of the file.
            bytes.resize(qsizetype(std::min<qint64>(maxBytes + 1, std::max<qint64>(total * 2, 4096))));
        }
        const ssize_t got = ::read(fd, bytes.data() + total, size_t(bytes.size() - total));
        if (got < 0) {
            // A signal interrupted the read before any data came; nothing was counted, so it is
            // simply tried again.
            if (errno == EINTR)
                continue;
            failRead(path, QString::fromLocal8Bit(std::strerror(errno)));
        }
        if (got == 0)
            break;
        total += got;
    }
    if (total > maxBytes)
        tooLarge();
    // Cuts off the unused tail, also when the file shrank after its size was taken.
    bytes.resize(qsizetype(total));
    return bytes;
}

} // namespace

Task<ImportFolderListing> IoImportFolder::list()
{
    // Captures a copy of the path, so the worker does not touch this object.
    auto work = [path = m_directoryPath] { return listFolderFiles(path); };
    const FolderFiles files = co_await runOnWorker(std::move(work));
    ImportFolderListing listing;
    listing.folderHadEntries = files.hadEntries;
    for (const QString &path : files.paths)
        listing.entries.push_back(std::make_shared<IoImportFolderEntry>(path));
    co_return listing;
}

QString IoImportFolderEntry::name() const
{
    return QFileInfo(m_filePath).fileName();
}

Task<QByteArray> IoImportFolderEntry::readBytes(qint64 maxBytes) const
{
    // Path and limit are copied into the work, leaving the worker independent of this entry's
    // lifetime.
    auto work = [path = m_filePath, maxBytes] { return readRegularFile(path, maxBytes); };
    co_return co_await runOnWorker(std::move(work));
}
