/*
 * Stores artwork as one file per URL in a folder that lasts as long as the cache object. Each
 * operation first works out the path from the folder and the URL's hash, then hands a lambda with
 * its own copies of path and bytes to runOnWorker, so the file work uses no member of the cache.
 * Without a folder each operation ends before any file work.
 */
#include "art/folder_art_disk_cache.h"

#include "common/async/worker.h"
#include "common/clock.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

// This is 43,200,000 ms: a file last touched 11 hours ago keeps its time, one of 13 hours ago gets
// a new one.
constexpr qint64 kArtTouchAfterMs = 12LL * 60 * 60 * 1000;

} // namespace

// SHA-1 gives 20 bytes, so the name has 40 hexadecimal digits however long the URL is.
QString artCacheFileName(const QString &url)
{
    return QString::fromLatin1(QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha1).toHex());
}

FolderArtDiskCache::FolderArtDiskCache(Clock &clock)
    : m_clock(clock), m_root(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/stagequire-art-XXXXXX")))
{
    // A null m_root is the one sign that there is no folder; folder() turns it into none.
    if (!m_root->isValid() || !QDir(m_root->path()).mkpath(QStringLiteral("art_cache")))
        m_root.reset();
}

std::optional<QString> FolderArtDiskCache::folder() const
{
    if (!m_root)
        return std::nullopt;
    return m_root->filePath(QStringLiteral("art_cache"));
}

Task<std::optional<QString>> FolderArtDiskCache::cachedFile(QString url)
{
    const std::optional<QString> dir = folder();
    if (!dir)
        co_return std::nullopt;
    const QString path = *dir + QLatin1Char('/') + artCacheFileName(url);
    const qint64 now = m_clock.nowUtcMillis();
    // Named first: g++ 12 mishandles a temporary inside co_await.
    auto work = [path, now]() -> std::optional<QString> {
        const QFileInfo info(path);
        if (!info.isFile() || info.size() <= 0)
            return std::nullopt;
        // ReadWrite opens the file without truncating it, and setting the time needs an open file.
        // A failed touch is ignored, as the picture can still be used.
        if (now - info.lastModified().toMSecsSinceEpoch() > kArtTouchAfterMs) {
            QFile file(path);
            if (file.open(QIODevice::ReadWrite))
                file.setFileTime(QDateTime::fromMSecsSinceEpoch(now, Qt::UTC), QFileDevice::FileModificationTime);
        }
        return path;
    };
    co_return co_await runOnWorker(std::move(work));
}

Task<> FolderArtDiskCache::put(QString url, QByteArray bytes)
{
    const std::optional<QString> dir = folder();
    if (!dir || bytes.isEmpty())
        co_return;
    const QString target = *dir + QLatin1Char('/') + artCacheFileName(url);
    // The part file lies in the target's own folder, so the rename stays within one file system.
    const QString part = target + QStringLiteral(".%1.part").arg(m_clock.nowUtcMillis() * 1000);
    auto work = [target, part, bytes] {
        QFile file(part);
        // The flush pushes Qt's buffer out, so a full disk shows here and the old file is kept.
        const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
        file.close();
        // rename(2) replaces the target at once, so a reader sees the old file or the new one.
        if (!written || std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0)
            QFile::remove(part);
    };
    co_await runOnWorker(std::move(work));
}

Task<> FolderArtDiskCache::remove(QString url)
{
    const std::optional<QString> dir = folder();
    if (!dir)
        co_return;
    const QString target = *dir + QLatin1Char('/') + artCacheFileName(url);
    auto work = [target] { QFile::remove(target); };
    co_await runOnWorker(std::move(work));
}
