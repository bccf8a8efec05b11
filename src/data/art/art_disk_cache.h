#pragma once

#include "common/async/task.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Downloaded artwork on disk, one file per URL, named by the lower-case hexadecimal SHA-1 of the
// URL's UTF-8 bytes (so nothing of the URL ever names a path). Never fails: a failing read is no
// file, a failing write, removal or trim is swallowed.
class ArtDiskCache {
public:
    // Above either limit the trim takes the cache down to 80 % of both.
    static constexpr qint64 kMaxBytes = 128LL * 1024 * 1024;
    static constexpr int kMaxFiles = 2000;
    // A picture larger than any the downloads accept is never stored.
    static constexpr qint64 kMaxStoredBytes = 5LL * 1024 * 1024;

    virtual ~ArtDiskCache() = default;

    // The cached file, or none when there is no folder or the file is missing or empty.
    virtual Task<std::optional<QString>> cachedFile(QString url) = 0;
    // Writes the bytes beside the target and renames them onto it; nothing for empty bytes.
    virtual Task<> put(QString url, QByteArray bytes) = 0;
    virtual Task<> remove(QString url) = 0;
    // Removes leftovers of interrupted writes and, when the cache is over a limit, the least
    // recently used files; the number of files trimmed.
    virtual Task<int> sweep() = 0;

    // The cache file's name for a URL.
    static QString fileNameFor(const QString &url);
};
