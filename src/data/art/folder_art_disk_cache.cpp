#include "data/art/folder_art_disk_cache.h"

#include "common/async/worker.h"
#include "common/atomic_file.h"
#include "common/clock.h"
#include "common/errors.h"
#include "common/private_folder.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr qint64 kArtTouchAfterMs = 12LL * 60 * 60 * 1000;
// The trim goes below the limits, so that a full cache is not trimmed again on every start.
constexpr qint64 kTrimTargetBytes = (ArtDiskCache::kMaxBytes * 8 + 5) / 10;
constexpr int kTrimTargetFiles = (ArtDiskCache::kMaxFiles * 8 + 5) / 10;

// Sets the modification time of the file itself, never of what a link points at.
void touch(const QString &path, qint64 nowMs)
{
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(nowMs / 1000);
    times[1].tv_nsec = static_cast<long>(nowMs % 1000) * 1000000;
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW);
}

struct CachedEntry {
    QString path;
    qint64 modifiedMs = 0;
    qint64 size = 0;
};

// The folder's own regular files, not descending anywhere: a link is listed as neither file nor
// folder, so the trim never reaches into a folder elsewhere. Leftovers of interrupted writes are
// deleted on the way and not listed.
std::vector<CachedEntry> listAndDropLeftovers(const QString &folder)
{
    std::vector<CachedEntry> entries;
    QDirIterator it(folder, QDir::Files | QDir::NoSymLinks | QDir::Hidden);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink() || !info.isFile())
            continue;
        if (path.endsWith(QLatin1String(".part"))) {
            QFile::remove(path);
            continue;
        }
        const QDateTime modified = info.lastModified();
        if (!modified.isValid())
            continue;
        entries.push_back(CachedEntry{path, modified.toMSecsSinceEpoch(), info.size()});
    }
    return entries;
}

int trimFolder(const QString &folder)
{
    const QFileInfo folderInfo(folder);
    if (folderInfo.isSymLink() || !folderInfo.isDir())
        return 0;
    std::vector<CachedEntry> entries = listAndDropLeftovers(folder);
    qint64 totalBytes = 0;
    for (const CachedEntry &entry : entries)
        totalBytes += entry.size;
    qint64 count = static_cast<qint64>(entries.size());
    if (totalBytes <= ArtDiskCache::kMaxBytes && count <= ArtDiskCache::kMaxFiles)
        return 0;
    std::sort(entries.begin(), entries.end(), [](const CachedEntry &a, const CachedEntry &b) {
        return a.modifiedMs != b.modifiedMs ? a.modifiedMs < b.modifiedMs : a.path < b.path;
    });
    int deleted = 0;
    for (const CachedEntry &entry : entries) {
        if (totalBytes <= kTrimTargetBytes && count <= kTrimTargetFiles)
            break;
        if (!QFile::remove(entry.path))
            continue;
        totalBytes -= entry.size;
        --count;
        ++deleted;
    }
    return deleted;
}

} // namespace

QString ArtDiskCache::fileNameFor(const QString &url)
{
    return QString::fromLatin1(QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha1).toHex());
}

FolderArtDiskCache::FolderArtDiskCache(Clock &clock) : m_clock(clock) {}

void FolderArtDiskCache::initArtDiskCache(const QString &dataDirectory)
{
    const QString folder = dataDirectory + QStringLiteral("/art_cache");
    QString error;
    if (dataDirectory.isEmpty() || !makePrivateFolder(folder, &error)) {
        m_folder.reset();
        return;
    }
    m_folder = folder;
}

std::optional<QString> FolderArtDiskCache::pathFor(const QString &url) const
{
    if (!m_folder)
        return std::nullopt;
    return *m_folder + QLatin1Char('/') + fileNameFor(url);
}

Task<std::optional<QString>> FolderArtDiskCache::cachedFile(QString url)
{
    const std::optional<QString> path = pathFor(url);
    if (!path)
        co_return std::nullopt;
    const qint64 now = m_clock.nowUtcMillis();
    // Named first: g++ 12 mishandles a temporary inside co_await.
    auto work = [path = *path, now]() -> std::optional<QString> {
        const QFileInfo info(path);
        if (info.isSymLink() || !info.isFile() || info.size() <= 0)
            return std::nullopt;
        if (now - info.lastModified().toMSecsSinceEpoch() > kArtTouchAfterMs)
            touch(path, now);
        return path;
    };
    co_return co_await runOnWorker(std::move(work));
}

Task<> FolderArtDiskCache::put(QString url, QByteArray bytes)
{
    const std::optional<QString> target = pathFor(url);
    if (!target || bytes.isEmpty() || bytes.size() > kMaxStoredBytes)
        co_return;
    const QString part = *target + QStringLiteral(".%1.%2.part").arg(m_clock.nowUtcMillis() * 1000).arg(++m_writes);
    auto work = [target = *target, part, bytes] {
        // Renamed over the target at once, so a reader sees the old file or the new one.
        try {
            writeFileAtomically(target, bytes, FileReaders::AsUmaskAllows, part);
        } catch (const StateError &) {
            // A picture not kept is downloaded again.
        }
    };
    co_await runOnWorker(std::move(work));
}

Task<> FolderArtDiskCache::remove(QString url)
{
    const std::optional<QString> target = pathFor(url);
    if (!target)
        co_return;
    auto work = [target = *target] { QFile::remove(target); };
    co_await runOnWorker(std::move(work));
}

Task<int> FolderArtDiskCache::sweep()
{
    if (!m_folder)
        co_return 0;
    auto work = [folder = *m_folder] { return trimFolder(folder); };
    co_return co_await runOnWorker(std::move(work));
}
