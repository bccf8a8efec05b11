/*
 * Resolves the art folder's root, remembers it for immediate answers and hands re-encoding to a
 * worker.
 */
#include "data/art/song_art_store.h"

#include "common/async/fire_and_forget.h"
#include "data/art/song_art_encoding.h"

namespace {
Task<QString> resolveInto(DirectoryProvider provider, std::shared_ptr<std::optional<QString>> cache)
{
    // If the provider throws, the root remembered earlier stays.
    QString root = co_await provider();
    *cache = root;
    co_return root;
}
} // namespace

Task<QString> SongArtStore::directory()
{
    return resolveInto(m_directory, m_cachedDirectory);
}

Task<QByteArray> SongArtStore::encode(QByteArray bytes)
{
    auto work = [bytes] { return reencodeSongArt(bytes); };
    co_return co_await runOnWorker(std::move(work));
}

std::optional<QString> SongArtStore::cachedFileFor(const QString &songId)
{
    // Copied before the resolution starts, so the answer does not depend on how quickly that one
    // finishes.
    const std::optional<QString> cached = *m_cachedDirectory;
    fireAndForget(resolveInto(m_directory, m_cachedDirectory), QStringLiteral("song art directory"));
    if (!cached)
        return std::nullopt;
    return fileIn(*cached, songId);
}
