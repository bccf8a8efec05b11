#pragma once

#include "data/files/song_scoped_file_store.h"
#include "data/repository/song_art_repository.h"

#include <memory>
#include <optional>

// Song art: song_art/<song id>.jpg, every picture re-encoded on a short-lived worker unless
// it comes pre-encoded. Remembers the root it resolved, to answer a song's file at once.
class SongArtStore final : public SongScopedFileStore<SongArtRef> {
public:
    SongArtStore(SongArtRepository &repository, DirectoryProvider directory)
        : SongScopedFileStore(QStringLiteral("song_art"), QStringLiteral("jpg"), repository), m_directory(std::move(directory))
    {
    }

    Task<QString> directory() override;
    Task<QByteArray> encode(QByteArray bytes) override;

    // The song's file under the root resolved before this call, or nothing before the first
    // resolution; starts a resolution and never touches the disk.
    std::optional<QString> cachedFileFor(const QString &songId);

    const std::optional<QString> &cachedDirectory() const { return *m_cachedDirectory; }

private:
    DirectoryProvider m_directory;
    // Shared with resolutions still running, which may outlive the store.
    std::shared_ptr<std::optional<QString>> m_cachedDirectory = std::make_shared<std::optional<QString>>();
};
