#pragma once

#include "common/async/task.h"
#include "data/repository/watched.h"

#include <QSet>
#include <QString>
#include <optional>

// The audio file on this computer attached to a song.
class LocalAudioRef {
public:
    LocalAudioRef(QString filePath, QString fileName) : m_filePath(std::move(filePath)), m_fileName(std::move(fileName)) {}

    const QString &filePath() const { return m_filePath; }
    const QString &fileName() const { return m_fileName; }

private:
    QString m_filePath;
    QString m_fileName;
};

// Local audio files of songs; never synced.
class LocalAudioRepository {
public:
    virtual ~LocalAudioRepository() = default;

    virtual Task<std::optional<LocalAudioRef>> getForSong(QString songId) = 0;
    // Every song with a local audio file, all bands together.
    virtual WatchedPtr<QSet<QString>> watchAllSongIds() = 0;
    virtual Task<> setPath(QString fileName, QString filePath, QString songId) = 0;
    virtual Task<> clear(QString songId) = 0;
};
