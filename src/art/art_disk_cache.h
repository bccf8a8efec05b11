#pragma once

#include "common/async/task.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Downloaded artwork on disk, one file per URL, named by the lower-case hexadecimal SHA-1 of the
// URL's UTF-8 bytes (so nothing of the URL ever names a path). Never fails: a failing read is no
// file, a failing write or removal is swallowed.
class ArtDiskCache {
public:
    virtual ~ArtDiskCache() = default;

    // The cached file, or none when there is no folder or the file is missing or empty.
    virtual Task<std::optional<QString>> cachedFile(QString url) = 0;
    // Writes the bytes beside the target and renames them onto it; nothing for empty bytes.
    virtual Task<> put(QString url, QByteArray bytes) = 0;
    virtual Task<> remove(QString url) = 0;
};

// The cache file's name for a URL.
QString artCacheFileName(const QString &url);
