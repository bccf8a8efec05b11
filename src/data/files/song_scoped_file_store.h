#pragma once

#include "common/async/task.h"
#include "common/async/worker.h"
#include "common/errors.h"
#include "data/files/song_file_io.h"
#include "data/repository/song_scoped_file_repository.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

// Answers the root folder under which a store's folder lies.
using DirectoryProvider = std::function<Task<QString>()>;

// One file per song, named by the song id, in the folder dirName under the root, paired with
// its table row: the row is written only after the whole file, and deleted before the file.
// Holds nothing but its configuration, so callers build stores freely over shared repositories.
template<typename Ref>
class SongScopedFileStore {
public:
    SongScopedFileStore(QString dirName, QString extension, SongScopedFileRepository<Ref> &repository)
        : m_dirName(std::move(dirName)), m_extension(std::move(extension)), m_repository(repository)
    {
    }
    virtual ~SongScopedFileStore() = default;

    const QString &dirName() const { return m_dirName; }
    const QString &extension() const { return m_extension; }
    SongScopedFileRepository<Ref> &repository() const { return m_repository; }

    virtual Task<QString> directory() = 0;
    // The bytes to store for the bytes given.
    virtual Task<QByteArray> encode(QByteArray bytes) { co_return bytes; }

    // The song's file under the root; touches nothing on disk.
    QString fileIn(const QString &root, const QString &songId) const
    {
        return QDir(root).filePath(m_dirName + QLatin1Char('/') + requireSongFileId(songId) + QLatin1Char('.') + m_extension);
    }

    Task<QString> fileFor(QString songId)
    {
        requireSongFileId(songId);
        const QString root = co_await directory();
        co_return fileIn(root, songId);
    }

    Task<std::optional<QByteArray>> bytesFor(QString songId)
    {
        const QString path = co_await fileFor(songId);
        auto read = [path] { return readFileIfExists(path); };
        co_return co_await runOnWorker(std::move(read));
    }

    // Writes the song's file and answers what its row is to hold; the caller writes that row once
    // the whole file is in place (a file that never gets its row is swept as an orphan).
    Task<NewSongFile> writeFile(QString songId, QByteArray bytes, QString fileName, bool preEncoded = false)
    {
        const QString path = co_await fileFor(songId);
        if (!preEncoded)
            bytes = co_await encode(std::move(bytes));
        auto write = [path, bytes] { writeFileReplacing(path, bytes); };
        co_await runOnWorker(std::move(write));
        co_return NewSongFile{std::move(fileName), bytes.size()};
    }

    Task<Ref> attach(QString songId, QByteArray bytes, QString fileName, bool preEncoded = false)
    {
        Task<NewSongFile> writing = writeFile(songId, std::move(bytes), std::move(fileName), preEncoded);
        const NewSongFile written = co_await writing;
        co_await m_repository.upsert(written.byteSize, written.fileName, songId);
        std::optional<Ref> stored = co_await m_repository.getForSong(songId);
        if (!stored)
            throw StateError(QStringLiteral("The file row of song %1 is missing after the attach").arg(songId));
        co_return *stored;
    }

    // The row first, then the file; file errors are ignored, and an id that names no file
    // loses its row only.
    Task<> remove(QString songId)
    {
        co_await m_repository.clear(songId);
        Task<> deleting = deleteFile(songId);
        co_await deleting;
    }

    // The song's file alone, as for a file whose row was never written; file errors are ignored.
    Task<> deleteFile(QString songId)
    {
        QString path;
        try {
            path = co_await fileFor(songId);
        } catch (const ArgumentError &) {
            co_return;
        }
        auto erase = [path] { QFile::remove(path); };
        co_await runOnWorker(std::move(erase));
    }

    // Deletes every file of the store's extension whose song id is not kept and that was last
    // written before writtenBeforeMs (UTC milliseconds); never fails.
    Task<int> deleteOrphanFiles(QSet<QString> keep, qint64 writtenBeforeMs)
    {
        try {
            const QString folder = QFileInfo(co_await fileFor(QStringLiteral("_"))).absolutePath();
            auto sweep = [folder, extension = m_extension, keep, writtenBeforeMs] {
                return deleteFilesNotKept(folder, extension, keep, writtenBeforeMs);
            };
            co_return co_await runOnWorker(std::move(sweep));
        } catch (...) {
            co_return 0;
        }
    }

private:
    QString m_dirName;
    QString m_extension;
    SongScopedFileRepository<Ref> &m_repository;
};
